#pragma once
// A recorded race or career: what a race starts from and what happened to it frame by frame, so that
// the race can be run again bit for bit (race/ReplayPlayer.h), and its file format.
//
// A race is deterministic: the values it starts from (the career values, the truck, the random
// generator's state) and, for each game frame, the player's controls and what the screens around
// the race did to it (a pause, the in-race menu, going on) give the same race every time. The
// screens report these as events, each with the game frame it happened in; the start sequence,
// wrecks, the finish and the clock running out follow from the race itself and are not recorded.
//
// File format (all integers little-endian; "varint" is LEB128, "svarint" a zigzag varint):
//   "KRPL"                     magic
//   u16  format version        kOldestReplayFormatVersion..kReplayFormatVersion; others are refused
//   u32  body length           bytes from here to the checksum
//   body:
//     u8 + bytes               the game's version that recorded it ("1.0.0"); only that version
//                              plays it (the same race needs the same game)
//     u8 + bytes               the player's name (code page 1251)
//     u8 flags                 1: the first race starts a new career; 2: the career ended in the last
//                              race; 4: a time trial (version 2 on); other bits: damaged
//     svarint                  the score when the recording ended
//     svarint                  time trials only: the run's time in hundredths, -1 when it did not finish
//     varint                   number of races, then for each:
//       16 svarints            the start values (TReplayStart, in the order declared)
//       u64                    the random generator's state at the start
//       varint                 number of event records, then the records:
//         byte: kind << 4 | d  d is the frames since the previous record (0..14), 15: a varint follows
//         Step and WreckStep:  a byte of held controls (bits 0..5), bit 6: a byte of let-go controls
//                              follows, bit 7: a varint follows, the number of further frames with
//                              the same input, one frame apart
//         TimeUp, SpritesUpdate: held byte, let-go byte
//         Check:               u32 fingerprint
//         others:              nothing more
//   u32  CRC-32 of the body    a damaged file is refused
// A minute of racing takes a few hundred bytes to a few kilobytes; a control changed in every frame
// costs two bytes a frame.

#include "race/Race.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Version 2 added time trials; files of version 1 (careers only) read as before.
inline constexpr uint16_t kReplayFormatVersion = 2;
inline constexpr uint16_t kOldestReplayFormatVersion = 1;
inline constexpr char kReplayMagic[] = "KRPL";
// No real replay comes near these; a file claiming more is damaged.
inline constexpr uint32_t kMaxReplayRaces = 10000;
inline constexpr int64_t kMaxReplayEvents = 100000000;

// What the screens around a race did to it, in one frame.
enum class TReplayEventKind : uint8_t {
  Step = 0,           // the race screen's frame: the race ran one frame with the input
  WreckStep = 1,      // a frame after a wreck: the world ran one frame with the input
  TimeUp = 2,         // the clock ran out: the world's last update with the input; the career ends
  SpritesUpdate = 3,  // game over: every object updated once more with the input; the career ends
  Cut = 4,            // the pause or the in-race menu opened after this frame's step: the rest of
                      // the frame (the truck put back on the road, a wreck) did not run
  Pause = 5,
  Menu = 6,       // the in-race menu (leave the race?): it also restarts the finish's run-on
  Resume = 7,     // back from the pause or the menu to the race or the wreck it held
  Suspend = 8,    // the question whether to leave the game covers the race
  Unsuspend = 9,  // ... and was answered "no"
  DevWin = 10,    // the developer switch ended the race at once in first place
  Quit = 11,      // the player left the race, and with it the career
  Check = 12,     // the race's fingerprint at this point (RaceFingerprint): about once a second
                  // before the frame's step, and after the last update of a career
};
inline constexpr int kReplayEventKinds = 13;
// Race frames between two fingerprints.
inline constexpr int64_t kReplayCheckInterval = 90;

struct TReplayEvent {
  TReplayEventKind Kind = TReplayEventKind::Step;
  int64_t Frame = 0;  // game frames since the race started (its first frame is 1)
  uint8_t Held = 0;   // TDriverInput::Held (the input kinds only)
  uint8_t Released = 0;
  uint32_t Value = 0;  // Check: the fingerprint

  TDriverInput Input() const {
    TDriverInput input;
    input.Held = Held;
    input.Released = Released;
    return input;
  }
  bool operator==(const TReplayEvent&) const = default;
};

// True for the kinds that carry the player's controls.
bool CarriesInput(TReplayEventKind kind);
const char* ReplayEventName(TReplayEventKind kind);

// The values a race starts from.
struct TReplayStart {
  int32_t Level = 1;
  int32_t Lives = 3;
  int32_t Score = 0;
  int32_t OpponentCount = 3;
  int32_t RoadLength = 90;
  int32_t BonusBase = 500;
  int32_t CurveRunMin = 5;
  int32_t CurveRunMax = 10;
  int32_t CoinLimit = 200;
  int32_t HazardLimit = 400;
  int32_t TimeLimitMinutes = 1;
  int32_t TimeLimitSeconds = 0;
  int32_t TimeLimitHundredths = 0;
  int32_t TruckPattern = 0;
  int32_t CarIndex = 0;
  int32_t TrackIndex = 0;
  uint64_t RandState = 0;

  static TReplayStart Of(const TRace& race, uint64_t randState);
  // Sets the race's career values and choices (the random state is the caller's business).
  void ApplyTo(TRace& race) const;
  // The values alone, the random state left out.
  bool SameValues(const TReplayStart& other) const;
  bool operator==(const TReplayStart&) const = default;
};

struct TReplayRace {
  TReplayStart Start;
  std::vector<TReplayEvent> Events;  // in the order they happened
};

struct TReplay {
  std::string GameVersion;
  std::string Player;  // code page 1251
  bool CareerFromStart = false;
  bool CareerOver = false;
  int32_t FinalScore = 0;
  // A time trial's run (one race, race/Career.h NewTimeTrial) and its time; -1: not finished.
  bool TimeTrial = false;
  int32_t TrialHundredths = -1;
  std::vector<TReplayRace> Races;

  // Game frames from the first race's start to the last event, every race counted.
  int64_t Frames() const;
};

// Adds what the screens did to the race in a frame (game frames since the race started) to its
// recording; before every kReplayCheckInterval-th step also the race's fingerprint, so that a
// replay that goes another way is caught where it parts. steps counts the race's steps so far.
void RecordReplayEvent(TReplayRace& recording, int64_t& steps, TReplayEventKind kind,
                       const TDriverInput& input, int64_t frame, const TRace& race);

std::string EncodeReplay(const TReplay& replay);

// Reads a replay file's bytes. False, with a sentence for the player in error, when they are not a
// replay, were cut short or damaged, or were recorded by another version of the format or of the
// game (gameVersion: this game's; empty accepts any, for tools that only look).
bool DecodeReplay(std::string_view bytes, const std::string& gameVersion, TReplay& out, std::string& error);

// A checksum of what the race is at this moment: the career values, the clock, the player's truck
// and the opponents. Two runs of a race that went apart anywhere differ here soon after.
uint32_t RaceFingerprint(const TRace& race);

// CRC-32 (the polynomial of zip and PNG).
uint32_t Crc32(std::string_view bytes);

}  // namespace game
