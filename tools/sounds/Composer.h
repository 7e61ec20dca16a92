#pragma once
// Helpers for writing songs as sections of bars: chords, melody lines, bass lines, pads, arpeggios
// and drum lines are written into a grid of rows that is then cut into patterns.
//
// Pitches are semitones from C-0 (middle C, C-4, is 48). Melody bars are strings of space-separated
// tokens that share the bar evenly (8 tokens = eighth notes): a note ("E5", "F#4", "Bb3"), "-" to hold
// the previous note, "^" to release it. Rhythm bars (bass, drums, arpeggios) have one character per
// row; spaces are ignored so that bars can be grouped by beat.

#include "tools/sounds/XmWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace sounds {

int ParseNote(std::string_view token);

struct TChord {
  int root = 0;                // pitch class 0..11
  std::vector<int> intervals;  // semitones above the root, the root's 0 first
};
// "C", "F#m", "Bb", "Am7", "G7": a root, an optional "m" (minor) and an optional "7".
TChord ParseChord(std::string_view name);

class TSection {
 public:
  static constexpr int kRowsPerBar = 16;

  TSection(int bars, int channels);

  int Bars() const { return bars_; }
  int Rows() const { return bars_ * kRowsPerBar; }

  // One entry per bar; "Gm A" puts two chords in the bar, a half bar each.
  void SetChords(const std::vector<std::string>& bars);

  void Melody(int channel, int instrument, const std::vector<std::string>& bars, int volume);
  // Repeats a channel's notes later and quieter on another channel, panned away from the source.
  void Echo(int fromChannel, int toChannel, int delayRows, int volume, int panning);
  // Doubles a channel's notes the given number of scale steps lower (a diatonic harmony).
  void Harmony(int fromChannel, int toChannel, const std::vector<int>& scale, int steps, int volume);
  // Rhythm characters: 'R' root, 'O' root an octave up, '5' fifth, '3' third, '^' release, '.' nothing.
  // One string is repeated for every bar, otherwise there is one per bar.
  void Bass(int channel, int instrument, const std::vector<std::string>& bars, int volume);
  // Holds the chord on three channels from firstChannel, restruck when the chord changes.
  void Pad(int firstChannel, int instrument, int volume);
  // Digits pick chord tones upwards from the fifth octave (0 = lowest, 3 = lowest an octave up).
  void Arpeggio(int channel, int instrument, const std::vector<std::string>& bars, int volume);
  // 'x' strikes at volume, 'o' softer; '.' nothing.
  void Drum(int channel, int instrument, const std::vector<std::string>& bars, int volume);
  void Hit(int channel, int instrument, int row, int volume);

  // The grid cut into patterns of rowsPerPattern rows.
  std::vector<TXmPattern> Patterns(int rowsPerPattern) const;

 private:
  TXmCell& Cell(int row, int channel);
  const TChord& ChordAt(int row) const;
  // Calls put(row, character) for every row of rhythm bars.
  template <typename Put>
  void ForEachRhythmRow(const std::vector<std::string>& bars, Put put) const;

  int bars_;
  int channels_;
  std::vector<TXmCell> grid_;
  std::vector<TChord> chordAtRow_;
};

// Assembles sections into a module: patterns are stored once per section, the order table plays
// sections in sequence, and the song loops back to where LoopFromHere was called.
class TSongBuilder {
 public:
  TSongBuilder(std::string name, int channels, int speed, int tempo);

  void AddInstrument(TXmInstrument instrument);
  // Stores a section's patterns; returns its handle for Play.
  int AddSection(const TSection& section);
  void Play(int section);
  void LoopFromHere();
  TXmModule Build() const;

 private:
  TXmModule module_;
  std::vector<std::vector<uint8_t>> sectionPatterns_;
};

}  // namespace sounds
