/*
 * Turns compact text notation for chords, melodies and rhythms into XM pattern cells, then gathers
 * the patterns into a module with a play order. A section holds one grid of cells and one chord
 * per row; the writing methods fill the grid channel by channel. Chords have to be set before the
 * bass, pad and arpeggio parts, which read them as they write, and a melody has to be written
 * before it is echoed or harmonised, since both copy from the grid. The song builder cuts a
 * finished section into patterns, stores them once and lists them in the order of play. Malformed
 * notation throws.
 */
#include "tools/sounds/Composer.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace sounds {
namespace {

constexpr int kOctave = 12;
constexpr int kPadLowest = 43;   // G-3: pads sit just below middle C
constexpr int kBassLowest = 24;  // C-2
constexpr int kArpLowest = 60;   // C-5
constexpr int kPadVoices = 3;
constexpr uint8_t kEffectSetPanning = 0x08;
// One value per pad voice, 40 steps either side of 0x80, so the three voices spread across the
// stereo field.
constexpr int kPadPanning[kPadVoices] = {0x58, 0x80, 0xA8};
constexpr int kSoftStrikePercent = 55;

// Being noreturn, it lets callers end a branch here without a return value.
[[noreturn]] void Fail(const std::string& what) {
  throw std::invalid_argument(what);
}

// Semitones above C. The -1 for any other character is what both parsers test to reject a bad
// name.
int PitchClass(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

// The second % is needed because C++ keeps the sign of a negative value: -43 % 12 is -7, and this
// gives 5.
int Mod(int value, int modulus) {
  return ((value % modulus) + modulus) % modulus;
}

// The pitch of class pc in the octave that starts at lowest.
int Place(int pc, int lowest) {
  // The result lies between lowest and lowest + 11. With lowest 43, G (7) gives 43 and C (0) gives
  // 48.
  return lowest + Mod(pc - lowest, kOctave);
}

// Pitches count semitones from 0; cells store them shifted by kXmNoteMin. Notes that parse but
// fall below 0, such as Cb0, are caught here.
uint8_t XmNote(int pitch) {
  if (pitch < 0 || pitch >= kXmNoteMax) Fail("pitch out of the playable range");
  return static_cast<uint8_t>(pitch + kXmNoteMin);
}

// Clamping comes before the offset, so a volume out of range can't spill into other values of the
// volume column.
uint8_t Volume(int volume) {
  return static_cast<uint8_t>(kXmVolumeSet + std::clamp(volume, 0, kXmMaxVolume));
}

std::vector<std::string> Tokens(const std::string& bar) {
  std::istringstream in(bar);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

// Letter, optional # or b, then one octave digit from 0 to 7: C#5 is 5 * 12 + 1 = 61. An
// accidental may cross the octave, so Cb4 is 47, the same pitch as B3.
int ParseNote(std::string_view token) {
  if (token.size() < 2 || PitchClass(token[0]) < 0) Fail("bad note: " + std::string(token));
  int pc = PitchClass(token[0]);
  size_t at = 1;
  if (token[at] == '#') {
    ++pc;
    ++at;
  } else if (token[at] == 'b') {
    --pc;
    ++at;
  }
  if (at + 1 != token.size() || token[at] < '0' || token[at] > '7') {
    Fail("bad note: " + std::string(token));
  }
  return (token[at] - '0') * kOctave + pc;
}

// Suffixes are read in a fixed order: accidental, m, 7. Bbm7 gives root 10 and intervals 0, 3, 7,
// 10. The root wraps within the octave, so Cb is 11.
TChord ParseChord(std::string_view name) {
  if (name.empty() || PitchClass(name[0]) < 0) Fail("bad chord: " + std::string(name));
  TChord chord;
  chord.root = PitchClass(name[0]);
  size_t at = 1;
  if (at < name.size() && name[at] == '#') {
    chord.root = Mod(chord.root + 1, kOctave);
    ++at;
  } else if (at < name.size() && name[at] == 'b') {
    chord.root = Mod(chord.root - 1, kOctave);
    ++at;
  }
  bool minor = false;
  if (at < name.size() && name[at] == 'm') {
    minor = true;
    ++at;
  }
  // The third is at index 1 and the fifth at index 2 in every chord; the bass part relies on these
  // positions.
  chord.intervals = {0, minor ? 3 : 4, 7};
  if (at < name.size() && name[at] == '7') {
    chord.intervals.push_back(10);  // minor seventh either way
    ++at;
  }
  if (at != name.size()) Fail("bad chord: " + std::string(name));
  return chord;
}

// Cells are stored row by row. Every row starts with a C major chord, which stands until SetChords
// replaces it.
TSection::TSection(int bars, int channels)
    : bars_(bars),
      channels_(channels),
      grid_(static_cast<size_t>(bars * kRowsPerBar * channels)),
      chordAtRow_(static_cast<size_t>(bars * kRowsPerBar), ParseChord("C")) {}

TXmCell& TSection::Cell(int row, int channel) {
  if (row < 0 || row >= Rows() || channel < 0 || channel >= channels_) Fail("cell outside the section");
  return grid_[static_cast<size_t>(row * channels_ + channel)];
}

// Unlike Cell, this doesn't check the row; callers pass rows already inside the section.
const TChord& TSection::ChordAt(int row) const {
  return chordAtRow_[static_cast<size_t>(row)];
}

void TSection::SetChords(const std::vector<std::string>& bars) {
  if (static_cast<int>(bars.size()) != bars_) Fail("one chord entry per bar expected");
  for (int bar = 0; bar < bars_; ++bar) {
    const std::vector<std::string> names = Tokens(bars[static_cast<size_t>(bar)]);
    if (names.empty() || kRowsPerBar % static_cast<int>(names.size()) != 0) Fail("bad chord bar");
    // Each name covers an equal share of the bar, so two names change the chord at the half. The
    // count must divide the bar evenly.
    const int span = kRowsPerBar / static_cast<int>(names.size());
    for (int row = 0; row < kRowsPerBar; ++row) {
      chordAtRow_[static_cast<size_t>(bar * kRowsPerBar + row)] =
          ParseChord(names[static_cast<size_t>(row / span)]);
    }
  }
}

void TSection::Melody(int channel, int instrument, const std::vector<std::string>& bars, int volume) {
  if (static_cast<int>(bars.size()) != bars_) Fail("one melody entry per bar expected");
  for (int bar = 0; bar < bars_; ++bar) {
    const std::vector<std::string> tokens = Tokens(bars[static_cast<size_t>(bar)]);
    if (tokens.empty() || kRowsPerBar % static_cast<int>(tokens.size()) != 0) {
      Fail("melody bar " + std::to_string(bar) + " does not divide the bar evenly");
    }
    const int span = kRowsPerBar / static_cast<int>(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
      const std::string& token = tokens[i];
      // A dash leaves the cell untouched, so the note before it rings on.
      if (token == "-") continue;
      TXmCell& cell = Cell(bar * kRowsPerBar + static_cast<int>(i) * span, channel);
      if (token == "^") {
        cell.note = kXmKeyOff;
        continue;
      }
      cell.note = XmNote(ParseNote(token));
      cell.instrument = static_cast<uint8_t>(instrument);
      cell.volume = Volume(volume);
    }
  }
}

void TSection::Echo(int fromChannel, int toChannel, int delayRows, int volume, int panning) {
  // Echoes that would land past the end of the section are dropped, not wrapped to its start.
  for (int row = 0; row + delayRows < Rows(); ++row) {
    const TXmCell source = Cell(row, fromChannel);
    if (!source.note) continue;
    TXmCell& cell = Cell(row + delayRows, toChannel);
    cell.note = source.note;
    // A key-off is echoed too, ending the delayed note as late as it began, but needs no
    // instrument or volume.
    if (source.note == kXmKeyOff) continue;
    cell.instrument = source.instrument;
    cell.volume = Volume(volume);
    cell.effect = kEffectSetPanning;
    cell.param = static_cast<uint8_t>(panning);
  }
}

void TSection::Harmony(int fromChannel, int toChannel, const std::vector<int>& scale, int steps, int volume) {
  if (scale.empty()) Fail("harmony needs a scale");
  for (int row = 0; row < Rows(); ++row) {
    const TXmCell source = Cell(row, fromChannel);
    if (!source.note) continue;
    TXmCell& cell = Cell(row, toChannel);
    cell.note = source.note;
    if (source.note == kXmKeyOff) continue;
    // Walk down the scale: first onto it (for a note outside it), then the given number of steps.
    int pitch = source.note - kXmNoteMin;
    // The scale must hold pitch classes from 0 to 11, because the walk down ends only when one of
    // them matches.
    auto inScale = [&scale](int p) {
      return std::find(scale.begin(), scale.end(), Mod(p, kOctave)) != scale.end();
    };
    while (!inScale(pitch)) --pitch;
    // In C major with two steps, E5 (64) goes through D5 to C5 (60). F#5 (66) first drops to F5
    // (65), then ends on D5 (62).
    for (int s = 0; s < steps; ++s) {
      do {
        --pitch;
      } while (!inScale(pitch));
    }
    cell.note = XmNote(pitch);
    cell.instrument = source.instrument;
    cell.volume = Volume(volume);
  }
}

template <typename Put>
void TSection::ForEachRhythmRow(const std::vector<std::string>& bars, Put put) const {
  if (bars.size() != 1 && static_cast<int>(bars.size()) != bars_)
    Fail("one rhythm for all bars or one per bar");
  for (int bar = 0; bar < bars_; ++bar) {
    // Spaces only group the characters for the reader. A single entry serves every bar.
    const std::string rhythm = WithoutSpaces(bars[bars.size() == 1 ? 0 : static_cast<size_t>(bar)]);
    if (static_cast<int>(rhythm.size()) != kRowsPerBar)
      Fail("rhythm bar must have one character per row: " + rhythm);
    for (int row = 0; row < kRowsPerBar; ++row)
      put(bar * kRowsPerBar + row, rhythm[static_cast<size_t>(row)]);
  }
}

void TSection::Bass(int channel, int instrument, const std::vector<std::string>& bars, int volume) {
  ForEachRhythmRow(bars, [&](int row, char c) {
    if (c == '.') return;
    TXmCell& cell = Cell(row, channel);
    if (c == '^') {
      cell.note = kXmKeyOff;
      return;
    }
    const TChord& chord = ChordAt(row);
    // Roots stay within 24 to 35. For a G chord, R gives 31, 5 gives 38 and O gives 43.
    const int root = Place(chord.root, kBassLowest);
    int pitch = 0;
    switch (c) {
      case 'R':
        pitch = root;
        break;
      case 'O':
        pitch = root + kOctave;
        break;
      case '5':
        pitch = root + chord.intervals[2];
        break;
      case '3':
        pitch = root + chord.intervals[1];
        break;
      default:
        Fail(std::string("bad bass character: ") + c);
    }
    cell.note = XmNote(pitch);
    cell.instrument = static_cast<uint8_t>(instrument);
    cell.volume = Volume(volume);
  });
}

void TSection::Pad(int firstChannel, int instrument, int volume) {
  for (int row = 0; row < Rows(); ++row) {
    const TChord& chord = ChordAt(row);
    // Only a change of chord strikes the pad again, so a chord repeated over several bars is held.
    if (row > 0 && ChordAt(row - 1).root == chord.root && ChordAt(row - 1).intervals == chord.intervals)
      continue;
    // Three voices: root, third, and the seventh when there is one, else the fifth.
    const int tones[kPadVoices] = {chord.intervals[0], chord.intervals[1], chord.intervals.back()};
    for (int v = 0; v < kPadVoices; ++v) {
      TXmCell& cell = Cell(row, firstChannel + v);
      // Each voice is folded into 43 to 54 on its own, which keeps chord changes close together:
      // Am becomes 45, 48, 52.
      cell.note = XmNote(Place(chord.root + tones[v], kPadLowest));
      cell.instrument = static_cast<uint8_t>(instrument);
      cell.volume = Volume(volume);
      cell.effect = kEffectSetPanning;
      cell.param = static_cast<uint8_t>(kPadPanning[v]);
    }
  }
}

void TSection::Arpeggio(int channel, int instrument, const std::vector<std::string>& bars, int volume) {
  ForEachRhythmRow(bars, [&](int row, char c) {
    if (c == '.') return;
    if (c < '0' || c > '9') Fail(std::string("bad arpeggio character: ") + c);
    const TChord& chord = ChordAt(row);
    std::vector<int> tones;
    for (int interval : chord.intervals) tones.push_back(Place(chord.root + interval, kArpLowest));
    // Digits count chord tones from the lowest pitch up, not from the root: for Am the tones are
    // 60, 64, 69, so 0 plays C.
    std::sort(tones.begin(), tones.end());
    const int index = c - '0';
    const int count = static_cast<int>(tones.size());
    TXmCell& cell = Cell(row, channel);
    // Digits past the last tone carry on an octave higher. For C major, 3 gives 72 and 4 gives 76.
    cell.note = XmNote(tones[static_cast<size_t>(index % count)] + kOctave * (index / count));
    cell.instrument = static_cast<uint8_t>(instrument);
    cell.volume = Volume(volume);
  });
}

void TSection::Drum(int channel, int instrument, const std::vector<std::string>& bars, int volume) {
  ForEachRhythmRow(bars, [&](int row, char c) {
    if (c == '.') return;
    if (c != 'x' && c != 'o') Fail(std::string("bad drum character: ") + c);
    // An o is a softer strike: volume 40 becomes 22, rounded down.
    Hit(channel, instrument, row, c == 'x' ? volume : volume * kSoftStrikePercent / 100);
  });
}

void TSection::Hit(int channel, int instrument, int row, int volume) {
  TXmCell& cell = Cell(row, channel);
  // Drums have no pitch of their own, so each hit plays its instrument at the same note.
  cell.note = kXmMiddleC;
  cell.instrument = static_cast<uint8_t>(instrument);
  cell.volume = Volume(volume);
}

std::vector<TXmPattern> TSection::Patterns(int rowsPerPattern) const {
  // Rows must be a multiple of the pattern length; a short last pattern is refused, not padded.
  if (Rows() % rowsPerPattern != 0) Fail("section does not fill whole patterns");
  std::vector<TXmPattern> patterns;
  for (int first = 0; first < Rows(); first += rowsPerPattern) {
    TXmPattern pattern(rowsPerPattern, channels_);
    for (int row = 0; row < rowsPerPattern; ++row) {
      for (int channel = 0; channel < channels_; ++channel) {
        pattern.At(row, channel) = grid_[static_cast<size_t>((first + row) * channels_ + channel)];
      }
    }
    patterns.push_back(std::move(pattern));
  }
  return patterns;
}

TSongBuilder::TSongBuilder(std::string name, int channels, int speed, int tempo) {
  module_.name = std::move(name);
  module_.channels = channels;
  module_.speed = speed;
  module_.tempo = tempo;
}

void TSongBuilder::AddInstrument(TXmInstrument instrument) {
  module_.instruments.push_back(std::move(instrument));
}

// Returns the number that Play takes. The cells are copied, so later changes to the section don't
// reach the song.
int TSongBuilder::AddSection(const TSection& section) {
  constexpr int kRowsPerPattern = 64;
  std::vector<uint8_t> indices;
  for (TXmPattern& pattern : section.Patterns(kRowsPerPattern)) {
    indices.push_back(static_cast<uint8_t>(module_.patterns.size()));
    module_.patterns.push_back(std::move(pattern));
  }
  sectionPatterns_.push_back(std::move(indices));
  return static_cast<int>(sectionPatterns_.size()) - 1;
}

// Adds only pattern numbers, so repeating a section costs no new patterns. An unknown section
// number throws out_of_range.
void TSongBuilder::Play(int section) {
  for (uint8_t index : sectionPatterns_.at(static_cast<size_t>(section))) module_.orders.push_back(index);
}

void TSongBuilder::LoopFromHere() {
  // This is the position the next Play will fill, so call it just before the first section of the
  // loop. A later call replaces the earlier one.
  module_.restart = static_cast<int>(module_.orders.size());
}

// Returns a copy, so the builder can be extended and built again.
TXmModule TSongBuilder::Build() const {
  return module_;
}

}  // namespace sounds
