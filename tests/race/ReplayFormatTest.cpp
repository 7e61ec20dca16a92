// The replay file: what is written reads back the same, and a file that is not exactly what the
// game wrote (cut short, changed, of another format or game version) is refused with a reason.

#include "race/Replay.h"

#include <gtest/gtest.h>
#include <string>

namespace {

game::TReplay SampleReplay() {
  game::TReplay r;
  r.GameVersion = "1.0.0";
  r.Player = "\xC2\xE0\xF1\xFF";  // a name in code page 1251
  r.CareerFromStart = true;
  r.CareerOver = true;
  r.FinalScore = 12345;
  game::TReplayRace race;
  race.Start.Score = 0;
  race.Start.TruckPattern = 2;
  race.Start.CarIndex = 3;
  race.Start.TimeLimitSeconds = -7;  // any value survives, negative ones too
  race.Start.RandState = 0xFEDCBA9876543210ull;
  using K = game::TReplayEventKind;
  // A run of equal steps, a change with a let-go control, a long gap, every other kind.
  for (int64_t f = 1; f <= 40; ++f) race.Events.push_back({K::Step, f, 0x01, 0, 0});
  race.Events.push_back({K::Step, 41, 0x05, 0x20, 0});
  race.Events.push_back({K::Check, 42, 0, 0, 0xDEADBEEF});
  race.Events.push_back({K::Step, 42, 0x3F, 0, 0});
  race.Events.push_back({K::Cut, 42, 0, 0, 0});
  race.Events.push_back({K::Pause, 42, 0, 0, 0});
  race.Events.push_back({K::Resume, 5042, 0, 0, 0});
  race.Events.push_back({K::WreckStep, 5043, 0x02, 0, 0});
  race.Events.push_back({K::WreckStep, 5044, 0x02, 0, 0});
  race.Events.push_back({K::Suspend, 5044, 0, 0, 0});
  race.Events.push_back({K::Unsuspend, 5100, 0, 0, 0});
  race.Events.push_back({K::Menu, 5100, 0, 0, 0});
  race.Events.push_back({K::TimeUp, 5100, 0x10, 0x01, 0});
  race.Events.push_back({K::SpritesUpdate, 5101, 0x08, 0, 0});
  race.Events.push_back({K::DevWin, 5101, 0, 0, 0});
  race.Events.push_back({K::Quit, 5101, 0, 0, 0});
  r.Races.push_back(race);
  race.Start.Level = 2;
  race.Events.resize(3);
  r.Races.push_back(race);
  return r;
}

bool SameReplay(const game::TReplay& a, const game::TReplay& b) {
  if (a.GameVersion != b.GameVersion || a.Player != b.Player || a.CareerFromStart != b.CareerFromStart ||
      a.CareerOver != b.CareerOver || a.FinalScore != b.FinalScore || a.TimeTrial != b.TimeTrial ||
      a.TrialHundredths != b.TrialHundredths || a.Races.size() != b.Races.size())
    return false;
  for (size_t i = 0; i < a.Races.size(); ++i) {
    if (!(a.Races[i].Start == b.Races[i].Start) || a.Races[i].Events != b.Races[i].Events) return false;
  }
  return true;
}

TEST(ReplayFormatTest, WhatIsWrittenReadsBackTheSame) {
  const game::TReplay written = SampleReplay();
  const std::string bytes = game::EncodeReplay(written);
  game::TReplay read;
  std::string error;
  ASSERT_TRUE(game::DecodeReplay(bytes, "1.0.0", read, error)) << error;
  EXPECT_TRUE(SameReplay(read, written));
  EXPECT_EQ(read.Frames(), 5101 + 3);
  // A time trial's run with its time, finished or not.
  for (const int32_t time : {-1, 0, 4567, 359999}) {
    game::TReplay trial = SampleReplay();
    trial.Races.resize(1);
    trial.CareerFromStart = false;
    trial.TimeTrial = true;
    trial.TrialHundredths = time;
    ASSERT_TRUE(game::DecodeReplay(game::EncodeReplay(trial), "1.0.0", read, error)) << time << ": " << error;
    EXPECT_TRUE(SameReplay(read, trial)) << time;
  }
  // Files of the first format version (careers only) still read.
  std::string first = bytes;
  first[4] = 1;
  ASSERT_TRUE(game::DecodeReplay(first, "1.0.0", read, error)) << error;
  EXPECT_TRUE(SameReplay(read, written));
  // Equal steps in a row take one record: forty frames of throttle cost a few bytes.
  game::TReplay forty;
  forty.Races.resize(1);
  for (int64_t f = 1; f <= 40; ++f)
    forty.Races[0].Events.push_back({game::TReplayEventKind::Step, f, 1, 0, 0});
  const size_t one = game::EncodeReplay(forty).size();
  forty.Races[0].Events.resize(1);
  EXPECT_LE(one, game::EncodeReplay(forty).size() + 1);
}

TEST(ReplayFormatTest, AFileThatIsNotExactlyAsWrittenIsRefused) {
  const std::string good = game::EncodeReplay(SampleReplay());
  std::string otherFormat = good;
  otherFormat[4] = 3;
  // A trial's flag in a file of the first version, which had none.
  game::TReplay trial = SampleReplay();
  trial.TimeTrial = true;
  std::string trialOfFirstVersion = game::EncodeReplay(trial);
  trialOfFirstVersion[4] = 1;
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x04;
  struct Case {
    const char* what;
    std::string bytes;
    std::string version;
    const char* reason;
  } cases[] = {
      {"empty", "", "1.0.0", "not a replay file"},
      {"another kind of file", "\x89PNG\r\n\x1a\n....", "1.0.0", "not a replay file"},
      {"cut in the header", good.substr(0, 7), "1.0.0", "cut short"},
      {"cut in the middle", good.substr(0, good.size() / 2), "1.0.0", "cut short"},
      {"its last byte missing", good.substr(0, good.size() - 1), "1.0.0", "cut short"},
      {"a byte more", good + "x", "1.0.0", "damaged"},
      {"one bit changed", flipped, "1.0.0", "damaged"},
      {"another format version", otherFormat, "1.0.0", "format version 3; this game reads versions 1 to 2"},
      {"a flag its version does not know", trialOfFirstVersion, "1.0.0", "damaged"},
      {"another game version", good, "1.1.0", "recorded by Kartova 1.0.0 and plays only in that version"},
  };
  for (const Case& c : cases) {
    game::TReplay read;
    std::string error;
    EXPECT_FALSE(game::DecodeReplay(c.bytes, c.version, read, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(read.Races.empty()) << c.what;
  }
  // Every shorter piece of a good file is refused.
  for (size_t n = 0; n < good.size(); ++n) {
    game::TReplay read;
    std::string error;
    EXPECT_FALSE(game::DecodeReplay(good.substr(0, n), "1.0.0", read, error)) << n;
  }
}

TEST(ReplayFormatTest, TheChecksumIsCrc32) {
  EXPECT_EQ(game::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(game::Crc32(""), 0u);
}

}  // namespace
