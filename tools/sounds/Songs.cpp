/*
 * Composes the three songs as text patterns and turns each into an XM module. A song function sets
 * up a builder, adds the shared instrument set, fills one TSection per part voice by voice,
 * registers the sections and then lists the order in which they play. The voices share one channel
 * layout and one instrument numbering, so the two enums and AddInstruments have to change
 * together. Within a section the Melody call comes before Harmony and Echo, which name the lead
 * channel as their source. MakeSongs pairs each finished module with its file name.
 */
#include "tools/sounds/Songs.h"

#include "tools/sounds/Composer.h"
#include "tools/sounds/Instruments.h"

namespace sounds {
namespace {

// Channel layout shared by all songs.
enum TChannel : int {
  kLead = 0,
  kEcho,
  kHarmony,
  kBass,
  kArp,
  kPad,  // and the two after it
  // Skips the two further pad channels: kPad is 5, so 6 and 7 stay reserved and the kick lands on
  // 8. That makes kChannelCount 12.
  kKick = kPad + 3,
  kSnare,
  kHats,
  kCrash,
  kChannelCount
};

// Instrument numbers as the patterns refer to them (1-based, in the order they are added).
enum TInstrument : int {
  // Starts at 1 because 0 in a cell means "no instrument"; WriteCell leaves such a field out.
  kILead = 1,
  kIBass,
  kIPad,
  kIPluck,
  kIKick,
  kISnare,
  kIClosedHat,
  kIOpenHat,
  kICrash
};

// An XM tick lasts 2.5 / tempo seconds, so with six ticks a row lasts 15 / tempo seconds. Four
// rows then make one beat at exactly the tempo's beats per minute.
constexpr int kTicksPerRow = 6;
// XM panning runs from 0 (left) to 255 (right) with the centre at 0x80, so this puts the echo
// halfway to the left.
constexpr int kEchoPanning = 0x40;

// The order of these calls gives the instruments their numbers and must match TInstrument.
// Inserting one in the middle would shift every later number and make the patterns play the wrong
// sounds. The songs differ only in the lead's colour and in the bass and pad variants.
void AddInstruments(TSongBuilder& song, TLeadColour lead, bool brightBass, bool warmPad) {
  song.AddInstrument(MakeLead(lead));
  song.AddInstrument(MakeBass(brightBass));
  song.AddInstrument(MakePad(warmPad));
  song.AddInstrument(MakePluck());
  song.AddInstrument(MakeKick());
  song.AddInstrument(MakeSnare());
  song.AddInstrument(MakeClosedHat());
  song.AddInstrument(MakeOpenHat());
  song.AddInstrument(MakeCrash());
}

using TBars = std::vector<std::string>;

// ---- Menu: G major, bouncy and bright. ----

TXmModule MenuSong() {
  // At tempo 125 a row lasts 0.12 s and a bar of sixteen rows 1.92 s.
  TSongBuilder song("Kartova - Menu", kChannelCount, kTicksPerRow, 125);
  AddInstruments(song, TLeadColour::Square, false, false);
  // Pitch classes counted in semitones from C = 0, listed from the tonic: G, A, B, C, D, E, F#.
  // Harmony takes them as the scale to stay in.
  const std::vector<int> gMajor = {7, 9, 11, 0, 2, 4, 6};

  // The first argument is the length in bars. The lists below hold either one entry per bar or a
  // single entry for the whole section, so a change of length means changing the per-bar lists
  // too.
  TSection intro(4, kChannelCount);
  intro.SetChords({"G", "C", "Em", "D"});
  intro.Pad(kPad, kIPad, 34);
  // Without the spaces this has sixteen symbols, the same as a drum string; the spaces only mark
  // the beats.
  intro.Arpeggio(kArp, kIPluck, {"0123 2101 2312 3210"}, 26);
  intro.Bass(kBass, kIBass, {"................", "................", "R..R..R.R..R.O.5", "R..R..R.R..R.O.5"},
             44);
  intro.Drum(kHats, kIClosedHat,
             {"................", "x.o.x.o.x.o.x.o.", "x.o.x.o.x.o.x.o.", "x.o.x.o.x.o.xoxo"}, 30);
  intro.Drum(kKick, kIKick, {"................", "................", "x.......x.x.....", "x.......x.x.x.x."},
             56);
  intro.Drum(kSnare, kISnare,
             {"................", "................", "....x.......x...", "....x.......x.xx"}, 42);

  TSection verse(8, kChannelCount);
  verse.SetChords({"G", "D", "Em", "C", "G", "D", "C", "D"});
  // A bar has eight tokens here against sixteen symbols in the drum strings, so one token covers
  // two rows and the finest melody step is an eighth note.
  verse.Melody(kLead, kILead,
               {"D5 - G5 - B5 - A5 G5", "A5 - F#5 - D5 - E5 F#5", "G5 - - - E5 - B4 -", "C5 - E5 - G5 - ^ -",
                "D5 - G5 - B5 - D6 -", "C6 - B5 - A5 - F#5 -", "G5 - E5 - C5 - E5 G5", "F#5 - - - A5 - ^ -"},
               46);
  // Has to follow Melody, since it takes its notes from kLead.
  verse.Echo(kLead, kEcho, 3, 16, kEchoPanning);
  verse.Pad(kPad, kIPad, 26);
  verse.Arpeggio(kArp, kIPluck, {"0.1.2.1.0.1.2.1."}, 18);
  verse.Bass(kBass, kIBass, {"R..R..R.R..R.O.5"}, 46);
  verse.Drum(kKick, kIKick, {"x.......x.x....."}, 56);
  verse.Drum(kSnare, kISnare,
             {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x...",
              "....x.......x...", "....x.......x...", "....x.......x...", "....x.......x.xx"},
             42);
  verse.Drum(kHats, kIClosedHat, {"x.o.x.o.x.o.x.o."}, 30);
  verse.Hit(kCrash, kICrash, 0, 34);

  // Lifts the energy over the verse: the kick goes from three hits a bar to four even ones, the
  // closed hat from eight steps to sixteen, and a harmony voice joins the lead.
  TSection chorus(8, kChannelCount);
  chorus.SetChords({"C", "D", "Bm", "Em", "C", "D", "G", "G"});
  chorus.Melody(kLead, kILead,
                {"E6 - - D6 C6 - G5 -", "A5 - - B5 C6 - D6 -", "B5 - - A5 F#5 - D5 -", "E5 - G5 - B5 - ^ -",
                 "E6 - - D6 C6 - E6 -", "F#6 - - E6 D6 - A5 -", "B5 - - - D6 - B5 -", "G5 - - - - - ^ -"},
                48);
  chorus.Harmony(kLead, kHarmony, gMajor, 2, 26);
  chorus.Echo(kLead, kEcho, 3, 14, kEchoPanning);
  chorus.Pad(kPad, kIPad, 30);
  chorus.Arpeggio(kArp, kIPluck, {"0123 0123 0123 0123"}, 16);
  chorus.Bass(kBass, kIBass, {"R.O.R.O.R.O.R.O."}, 46);
  chorus.Drum(kKick, kIKick, {"x...x...x...x..."}, 58);
  chorus.Drum(kSnare, kISnare,
              {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x...",
               "....x.......x...", "....x.......x...", "....x.......x...", "....x...x.x.xxxx"},
              44);
  chorus.Drum(kHats, kIClosedHat, {"xoxoxoxoxoxoxoxo"}, 28);
  // Both hats share one channel, which sounds one sample at a time, so a following closed hit cuts
  // the open hat short. Rows 2, 6, 10 and 14 are named by both patterns and a cell holds only one
  // note, so the order of these two calls matters.
  chorus.Drum(kHats, kIOpenHat, {"..x...x...x...x."}, 24);
  chorus.Hit(kCrash, kICrash, 0, 40);
  // Hit takes a row and not a bar: four bars of rows lead to the first row of bar five, the start
  // of the second half.
  chorus.Hit(kCrash, kICrash, 4 * TSection::kRowsPerBar, 32);

  TSection bridge(8, kChannelCount);
  bridge.SetChords({"Em", "C", "G", "D", "Em", "C", "Am", "D"});
  bridge.Melody(kLead, kILead,
                {"B4 - - - E5 - - -", "G5 - - - E5 - - -", "D5 - - - G5 - B5 -", "A5 - - - - - ^ -",
                 "B5 - - - G5 - E5 -", "C6 - - - G5 - E5 -", "A5 - C6 - E6 - C6 -", "D6 - - - C6 - A5 -"},
                42);
  bridge.Echo(kLead, kEcho, 6, 18, kEchoPanning);
  bridge.Pad(kPad, kIPad, 36);
  bridge.Arpeggio(kArp, kIPluck, {"0.2.3.2.1.2.3.2."}, 22);
  bridge.Bass(kBass, kIBass, {"R.......R...5..."}, 46);
  bridge.Drum(kKick, kIKick, {"x.........x....."}, 54);
  // One snare on row 8 instead of two on rows 4 and 12 makes the bridge feel half as fast. The
  // last bar is a fill that leads back into the chorus.
  bridge.Drum(kSnare, kISnare,
              {"........x.......", "........x.......", "........x.......", "........x.......",
               "........x.......", "........x.......", "........x.......", "....x...x.x.xxxx"},
              40);
  bridge.Drum(kHats, kIClosedHat, {"x...x...x...x..."}, 26);

  // Registering a section only yields its id; the Play calls below decide when it is heard. The
  // chorus is therefore stored once and played twice, and an edit to it changes both passes.
  const int introId = song.AddSection(intro);
  const int verseId = song.AddSection(verse);
  const int chorusId = song.AddSection(chorus);
  const int bridgeId = song.AddSection(bridge);
  song.Play(introId);
  // Sits after the intro and before the verse, so the intro is heard once and the repeat starts at
  // the verse. The song has 36 bars, about 69 s, of which 32 bars, about 61 s, repeat.
  song.LoopFromHere();
  song.Play(verseId);
  song.Play(chorusId);
  song.Play(bridgeId);
  song.Play(chorusId);
  return song.Build();
}

// ---- Race: E minor, four to the floor, octave-bouncing bass. ----

TXmModule RaceSong() {
  // At tempo 150 a row lasts 0.1 s and a bar 1.6 s.
  TSongBuilder song("Kartova - Race", kChannelCount, kTicksPerRow, 150);
  AddInstruments(song, TLeadColour::Saw, true, false);
  // The same seven pitch classes as G major, its relative key, but listed from E.
  const std::vector<int> eMinor = {4, 6, 7, 9, 11, 0, 2};

  // The kick waits until bar three, and the snare until the fill in bar four that runs into the
  // verse.
  TSection intro(4, kChannelCount);
  intro.SetChords({"Em", "Em", "C", "D"});
  intro.Pad(kPad, kIPad, 28);
  intro.Arpeggio(kArp, kIPluck, {"0120 1201 2012 0123"}, 26);
  intro.Bass(kBass, kIBass, {"R.R.R.R.R.R.O.R."}, 46);
  intro.Drum(kKick, kIKick, {"................", "................", "x...x...x...x...", "x...x...x...x..."},
             58);
  intro.Drum(kHats, kIClosedHat, {"x.o.x.o.x.o.x.o."}, 28);
  intro.Drum(kSnare, kISnare,
             {"................", "................", "................", "x.x.x.x.x.x.xxxx"}, 40);

  TSection verse(8, kChannelCount);
  verse.SetChords({"Em", "Em", "C", "D", "Em", "Em", "C", "B"});
  verse.Melody(
      kLead, kILead,
      {"E5 - B4 - E5 - G5 F#5", "E5 - - - D5 - B4 -", "C5 - E5 - G5 - E5 -", "D5 - F#5 - A5 - F#5 D5",
       "E5 - B4 - E5 - G5 A5", "B5 - - - A5 - G5 -", "E5 - G5 - C6 - B5 A5", "B5 - - - D#5 - F#5 -"},
      44);
  verse.Echo(kLead, kEcho, 3, 16, kEchoPanning);
  verse.Pad(kPad, kIPad, 24);
  verse.Arpeggio(kArp, kIPluck, {"0.1.2.1.0.1.2.1."}, 16);
  verse.Bass(kBass, kIBass, {"R.R.R.R.R.R.O.R."}, 48);
  verse.Drum(kKick, kIKick, {"x...x...x...x..."}, 58);
  verse.Drum(kSnare, kISnare, {"....x.......x..."}, 42);
  // Closed hits on rows 0, 4, 8 and 12 alternate with the open ones on 2, 6, 10 and 14, so here
  // the two hats never ask for the same cell.
  verse.Drum(kHats, kIClosedHat, {"x...x...x...x..."}, 26);
  verse.Drum(kHats, kIOpenHat, {"..x...x...x...x."}, 24);
  verse.Hit(kCrash, kICrash, 0, 38);

  // Tension comes from density: the snare plays 2, 2, 4 and then 12 hits a bar, and the bass
  // doubles from 8 to 16 notes in the last one. The B chord at the end pulls back to the E minor
  // of the chorus.
  TSection build(4, kChannelCount);
  build.SetChords({"Am", "C", "D", "B"});
  build.Melody(
      kLead, kILead,
      {"A4 - C5 - E5 - A5 -", "G5 - E5 - C5 - E5 G5", "A5 - F#5 - D5 - F#5 A5", "B5 - - - D#6 - F#6 -"}, 44);
  build.Echo(kLead, kEcho, 3, 16, kEchoPanning);
  build.Pad(kPad, kIPad, 30);
  build.Arpeggio(kArp, kIPluck, {"0123 0123 0123 0123"}, 18);
  build.Bass(kBass, kIBass, {"R.R.R.R.R.R.R.R.", "R.R.R.R.R.R.R.R.", "R.R.R.R.R.R.R.R.", "RRRRRRRRRRRRRRRR"},
             48);
  build.Drum(kKick, kIKick, {"x...x...x...x..."}, 56);
  build.Drum(kSnare, kISnare,
             {"....x.......x...", "....x.......x...", "x...x...x...x...", "x.x.x.x.xxxxxxxx"}, 40);
  build.Drum(kHats, kIClosedHat, {"x.x.x.x.x.x.x.x."}, 26);

  TSection chorus(8, kChannelCount);
  chorus.SetChords({"Em", "C", "G", "D", "Em", "C", "D", "B"});
  // The D# in the last bar is the third of the B chord and lies outside eMinor, the scale given to
  // Harmony below.
  chorus.Melody(
      kLead, kILead,
      {"G6 - - F#6 E6 - B5 -", "C6 - - D6 E6 - G6 -", "D6 - - B5 G5 - B5 D6", "F#6 - - E6 D6 - A5 -",
       "G6 - - F#6 E6 - B5 -", "C6 - - B5 C6 - E6 -", "D6 - - E6 F#6 - A6 -", "B5 - - - D#6 - ^ -"},
      46);
  chorus.Harmony(kLead, kHarmony, eMinor, 2, 24);
  chorus.Echo(kLead, kEcho, 3, 14, kEchoPanning);
  chorus.Pad(kPad, kIPad, 30);
  chorus.Arpeggio(kArp, kIPluck, {"0123 1230 2301 3012"}, 16);
  chorus.Bass(kBass, kIBass, {"R.ROR.ROR.ROR.RO"}, 48);
  chorus.Drum(kKick, kIKick, {"x...x...x...x..."}, 60);
  chorus.Drum(kSnare, kISnare,
              {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x..x",
               "....x.......x...", "....x.......x...", "....x.......x...", "....x...x.x.xxxx"},
              44);
  chorus.Drum(kHats, kIClosedHat, {"xoxoxoxoxoxoxoxo"}, 26);
  chorus.Drum(kHats, kIOpenHat, {"..x...x...x...x."}, 24);
  chorus.Hit(kCrash, kICrash, 0, 42);
  chorus.Hit(kCrash, kICrash, 4 * TSection::kRowsPerBar, 34);

  TSection breakdown(4, kChannelCount);
  breakdown.SetChords({"Em", "C", "Am", "B"});
  // The lead channel plays the pluck here instead of the lead sound. Channel and instrument are
  // separate numbers in a cell, so this needs no channel of its own.
  breakdown.Melody(
      kLead, kIPluck,
      {"B5 - - - G5 - E5 -", "G5 - - - E5 - C5 -", "C6 - - - A5 - E5 -", "D#5 - F#5 - A5 - B5 -"}, 50);
  breakdown.Echo(kLead, kEcho, 3, 22, kEchoPanning);
  breakdown.Pad(kPad, kIPad, 36);
  breakdown.Arpeggio(kArp, kIPluck, {"0120 1201 2012 0123"}, 24);
  breakdown.Bass(kBass, kIBass, {"R.......R......."}, 46);
  breakdown.Drum(kKick, kIKick,
                 {"x.......x.......", "x.......x.......", "x.......x.......", "x...x...x...x.x."}, 54);
  breakdown.Drum(kHats, kIClosedHat, {"xoooxoooxoooxooo"}, 22);
  breakdown.Drum(kSnare, kISnare,
                 {"................", "................", "................", "........x.x.xxxx"}, 40);

  const int introId = song.AddSection(intro);
  const int verseId = song.AddSection(verse);
  const int buildId = song.AddSection(build);
  const int chorusId = song.AddSection(chorus);
  const int breakId = song.AddSection(breakdown);
  song.Play(introId);
  // The 48 bars last about 77 s. The repeat covers the 44 bars after the intro, about 70 s, and
  // runs from the final chorus straight into the verse.
  song.LoopFromHere();
  song.Play(verseId);
  song.Play(buildId);
  song.Play(chorusId);
  song.Play(breakId);
  // The second pass reuses the same ids, so verse, build and chorus sound exactly as before.
  song.Play(verseId);
  song.Play(buildId);
  song.Play(chorusId);
  return song.Build();
}

// ---- Game over: D minor, slow, half-time drums. ----

TXmModule GameOverSong() {
  // At tempo 96 a row lasts about 0.156 s and a bar 2.5 s.
  TSongBuilder song("Kartova - Game over", kChannelCount, kTicksPerRow, 96);
  AddInstruments(song, TLeadColour::Flute, false, true);
  // Natural minor from D: D, E, F, G, A, Bb, C. The C# that the melodies use over the A chords is
  // not part of it.
  const std::vector<int> dMinor = {2, 4, 5, 7, 9, 10, 0};

  TSection intro(4, kChannelCount);
  intro.SetChords({"Dm", "Bb", "Gm", "A"});
  intro.Pad(kPad, kIPad, 36);
  intro.Arpeggio(kArp, kIPluck,
                 {"0...1...2...1...", "0...1...2...1...", "0...1...2...1...", "0...1...2...3..."}, 26);
  intro.Bass(kBass, kIBass, {"R...............", "R...............", "R.......5.......", "R.......R......."},
             44);
  intro.Drum(kHats, kIClosedHat,
             {"................", "................", "o...o...o...o...", "o...o...o...o.oo"}, 26);

  TSection themeA(8, kChannelCount);
  // "Gm A" is one entry with two chords, which keeps the list at eight bars. The melody of bar
  // seven follows the split: G and Bb belong to Gm, then A and C# to A.
  themeA.SetChords({"Dm", "Bb", "Gm", "A", "Dm", "Bb", "Gm A", "Dm"});
  themeA.Melody(kLead, kILead,
                {"A5 - - - G5 - F5 -", "F5 - - - D5 - - -", "G5 - - - Bb5 - A5 G5", "E5 - - - C#5 - A4 -",
                 "D6 - - - C6 - A5 -", "Bb5 - - - F5 - D5 -", "G5 - Bb5 - A5 - C#5 -", "D5 - - - - - ^ -"},
                46);
  themeA.Echo(kLead, kEcho, 4, 18, kEchoPanning);
  themeA.Pad(kPad, kIPad, 30);
  themeA.Arpeggio(kArp, kIPluck, {"0.1.2.1.0.1.2.1."}, 16);
  themeA.Bass(kBass, kIBass, {"R.......R...5..."}, 46);
  themeA.Drum(kKick, kIKick, {"x.........x....."}, 50);
  // A single snare on row 8 gives the half-time feel; hits on rows 4 and 12 would double the
  // apparent speed.
  themeA.Drum(kSnare, kISnare, {"........x......."}, 36);
  themeA.Drum(kHats, kIClosedHat, {"o...o...o...o..."}, 26);
  themeA.Hit(kCrash, kICrash, 0, 28);

  TSection themeB(8, kChannelCount);
  // The closing A7 leads back to the D minor that opens the next section; the melody spells out
  // its third, fifth and seventh with C#, E and G.
  themeB.SetChords({"Gm", "Dm", "Bb", "A", "Gm", "Dm", "Bb", "A7"});
  themeB.Melody(
      kLead, kILead,
      {"Bb5 - - - A5 - G5 -", "F5 - - - A5 - D6 -", "D6 - - - C6 - Bb5 A5", "A5 - - - - - E5 -",
       "G5 - Bb5 - D6 - C6 Bb5", "A5 - - - F5 - D5 -", "F5 - - - D5 - Bb4 -", "C#5 - - - E5 - G5 -"},
      46);
  themeB.Harmony(kLead, kHarmony, dMinor, 2, 20);
  themeB.Echo(kLead, kEcho, 4, 16, kEchoPanning);
  themeB.Pad(kPad, kIPad, 32);
  themeB.Arpeggio(kArp, kIPluck, {"0.1.2.3.2.1.2.1."}, 18);
  themeB.Bass(kBass, kIBass, {"R.......R.....5."}, 46);
  themeB.Drum(kKick, kIKick, {"x.........x....."}, 52);
  themeB.Drum(kSnare, kISnare,
              {"........x.......", "........x.......", "........x.......", "........x.......",
               "........x.......", "........x.......", "........x.......", "........x...x.xx"},
              38);
  themeB.Drum(kHats, kIClosedHat, {"o.o.o.o.o.o.o.o."}, 24);
  themeB.Hit(kCrash, kICrash, 0, 30);

  // Repeats the chords and the whole backing of themeA with a varied melody, a harmony voice and a
  // slightly quieter echo. The backing is written out again, so a change to one of the two has to
  // be made in both to keep them alike.
  TSection themeA2(8, kChannelCount);
  themeA2.SetChords({"Dm", "Bb", "Gm", "A", "Dm", "Bb", "Gm A", "Dm"});
  themeA2.Melody(kLead, kILead,
                 {"A5 - - - G5 - F5 E5", "F5 - - - D5 - F5 -", "G5 - - - Bb5 - A5 G5", "A5 - - - C#6 - E6 -",
                  "F6 - - - E6 - D6 -", "D6 - - - Bb5 - F5 -", "G5 - Bb5 - A5 - C#5 -", "D5 - - - - - ^ -"},
                 46);
  themeA2.Harmony(kLead, kHarmony, dMinor, 2, 20);
  themeA2.Echo(kLead, kEcho, 4, 16, kEchoPanning);
  themeA2.Pad(kPad, kIPad, 30);
  themeA2.Arpeggio(kArp, kIPluck, {"0.1.2.1.0.1.2.1."}, 16);
  themeA2.Bass(kBass, kIBass, {"R.......R...5..."}, 46);
  themeA2.Drum(kKick, kIKick, {"x.........x....."}, 50);
  themeA2.Drum(kSnare, kISnare, {"........x......."}, 36);
  themeA2.Drum(kHats, kIClosedHat, {"o...o...o...o..."}, 26);
  themeA2.Hit(kCrash, kICrash, 0, 28);

  const int introId = song.AddSection(intro);
  const int aId = song.AddSection(themeA);
  const int bId = song.AddSection(themeB);
  const int a2Id = song.AddSection(themeA2);
  song.Play(introId);
  // Of the 28 bars, 70 s in all, the 24 after the intro repeat, which makes a loop of 60 s.
  song.LoopFromHere();
  song.Play(aId);
  song.Play(bId);
  song.Play(a2Id);
  return song.Build();
}

}  // namespace

// The file name ties each song to its use: 1 is the menu, 2 the race and 3 game over. The order in
// the vector only sets the order of writing.
std::vector<TSong> MakeSongs() {
  std::vector<TSong> songs;
  songs.push_back({"1.xm", MenuSong()});
  songs.push_back({"2.xm", RaceSong()});
  songs.push_back({"3.xm", GameOverSong()});
  return songs;
}

}  // namespace sounds
