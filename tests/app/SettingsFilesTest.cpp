// The settings and progress files: round trips, the padding rules, damaged files.

#include "app/SettingsFiles.h"
#include "protocol/TextCodec.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using app::THighScoreTable;
using app::TProgressData;
using app::TSettingsData;

// Formats settings and progress values to text, parses that text back, and checks both the values
// read and the reader's verdict on whether the text was whole. Everything happens on strings in
// memory. A test fills an object, formats it, may cut the text or replace one line, and parses the
// result into a second object whose start values show what was read and what was kept. The
// settings writer also trims the object it is given, so comparisons use that object after
// formatting. The line helpers further down serve the damage tests, which depend on the exact
// order and number of lines.
TSettingsData Sample() {
  TSettingsData d;
  d.FullScreenMode = true;
  d.MusicEnabled = false;
  d.SoundLevel = 4;
  d.AddText = "hello";
  d.PlayerName = "\xC2\xE0\xF1\xFF";  // Вася in code page 1251
  d.HighScores.Record(1234, "\xC2\xE0\xF1\xFF");
  d.Profiles.Add("\xC2\xE0\xF1\xFF");
  d.Profiles.Add("Petr 2");
  d.Profiles.Players[1].Value = -7;
  d.Profiles.PlayerIndex = 1;
  return d;
}

// Compares with the written object and not with fresh literals for the names, so bytes above 127
// must come back unchanged. The recorded 1234 must land in row 0, above the start rows, and the
// last row still holds a start score of 200.
TEST(SettingsFile, WrittenAndReadBack) {
  TSettingsData written = Sample();
  const std::string text = app::FormatSettings(written);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  TSettingsData read;
  app::ParseSettings(text, read);
  EXPECT_TRUE(read.FullScreenMode);
  EXPECT_FALSE(read.MusicEnabled);
  EXPECT_EQ(read.SoundLevel, 4);
  EXPECT_EQ(read.AddText, "hello");
  EXPECT_EQ(read.PlayerName, written.PlayerName);
  EXPECT_EQ(read.HighScores.Rows[0].NameText, written.PlayerName);
  EXPECT_EQ(read.HighScores.Rows[0].ScoreText, "1234");
  EXPECT_EQ(read.HighScores.Rows[9].ScoreText, "200");
  EXPECT_EQ(read.Profiles.PlayerCount, 2);
  EXPECT_EQ(read.Profiles.PlayerIndex, 1);
  EXPECT_EQ(read.Profiles.Players[1].Name, "Petr 2");
  EXPECT_EQ(read.Profiles.Players[1].Value, -7);
}

TEST(SettingsFile, PaddingRules) {
  // "true" decodes to a zero byte and "true", which is not "false": full screen. "false" survives.
  EXPECT_EQ(protocol::DecodeValue(protocol::EncodeValue("true", 0), false), std::string("\0true", 5));
  TSettingsData d;
  d.FullScreenMode = false;
  TSettingsData read;
  // Starts at the opposite of the expected value, so the check passes only if the reader really
  // takes "false" from the text.
  read.FullScreenMode = true;
  app::ParseSettings(app::FormatSettings(d), read);
  EXPECT_FALSE(read.FullScreenMode);

  // Names ending in "%" lose them, in memory as well; a value of "%" only reads back empty.
  TSettingsData percent;
  // The first name keeps its text and loses only the trailing signs: "Max%%" becomes "Max". The
  // second text consists of nothing else and becomes empty. Formatting changes the object itself,
  // which is why it is checked before anything is parsed.
  percent.PlayerName = "Max%%";
  percent.AddText = "%%%";
  const std::string text = app::FormatSettings(percent);
  EXPECT_EQ(percent.PlayerName, "Max");
  EXPECT_EQ(percent.AddText, "");
  TSettingsData back;
  // A start value that is not empty tells a line read as empty apart from a line that was skipped.
  back.AddText = "start";
  app::ParseSettings(text, back);
  EXPECT_EQ(back.PlayerName, "Max");
  EXPECT_EQ(back.AddText, "");
  EXPECT_EQ(protocol::DecodeValue(protocol::EncodeValue("%%%%%", 5)), "");
}

// Goes from one bad line to a wrong count, then to cut text and noise. The first text holds only
// four lines, in file order: full screen, music, sound level and the added text. The player name
// and all that follows it are absent and must keep their start values.
TEST(SettingsFile, DamagedFilesKeepTheStartValuesTheyCannotRead) {
  // A line of characters the writer never writes keeps the start value (no full screen from
  // garbage); a line that is not a number keeps the start value; a file that ends early keeps the
  // rest.
  std::string text = "garbage\r\n";
  text += protocol::EncodeValue("false", 0) + "\r\n";
  text += protocol::EncodeValue("abc", 10) + "\r\n";  // sound level: not a number
  text += protocol::EncodeValue("note", 5) + "\r\n";
  TSettingsData d;
  d.SoundLevel = 2;
  app::ParseSettings(text, d);
  EXPECT_FALSE(d.FullScreenMode);
  EXPECT_FALSE(d.MusicEnabled);
  EXPECT_EQ(d.SoundLevel, 2);
  EXPECT_EQ(d.AddText, "note");
  EXPECT_EQ(d.PlayerName, "");
  EXPECT_EQ(d.HighScores.Rows[0].NameText, "Anonymous");
  EXPECT_EQ(d.Profiles.PlayerCount, 0);

  // A profile count of 57 is clamped to the profiles the file holds.
  TSettingsData many = Sample();
  std::string full = app::FormatSettings(many);
  // Searches for the count and the current index as a pair of adjacent lines, because an encoded
  // "2" alone need not be unique in the text. The search relies on the encoder giving the same
  // text for the same arguments, and on the writer using 10 for both lines.
  const std::string countLine = protocol::EncodeValue("2", 10);
  const size_t at = full.find(countLine + "\r\n" + protocol::EncodeValue("1", 10));
  ASSERT_NE(at, std::string::npos);
  // Only the count changes; the index line after it still says 1, which stays valid once the count
  // has been brought back to 2.
  full.replace(at, countLine.size(), protocol::EncodeValue("57", 10));
  TSettingsData clamped;
  app::ParseSettings(full, clamped);
  EXPECT_EQ(clamped.Profiles.PlayerCount, 2);
  EXPECT_EQ(clamped.Profiles.Players[1].Name, "Petr 2");

  // Truncations and random bytes never crash and leave values in range.
  const std::string good = app::FormatSettings(many);
  // The standard fixes this generator's sequence, so a fixed seed gives the same noise on each run
  // and a failure can be repeated.
  std::mt19937 rng(7);
  // Steps of seven bytes begin with the empty text and cut at varying places within lines, not
  // just at their ends.
  for (size_t cut = 0; cut <= good.size(); cut += 7) {
    TSettingsData t;
    app::ParseSettings(good.substr(0, cut), t);
    EXPECT_LE(t.Profiles.PlayerCount, 2);
    EXPECT_GE(t.SoundLevel, 0);
  }
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 0 to 599, so empty text can occur too. Each character takes the low byte of
    // a random number, which lets zero bytes and line ends appear.
    std::string noise(rng() % 600, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    TSettingsData t;
    app::ParseSettings(noise, t);
    EXPECT_GE(t.Profiles.PlayerCount, 0);
    EXPECT_LE(t.Profiles.PlayerCount, 10);
    // With no profiles no index is below the count, so 0 has to be allowed as well.
    EXPECT_TRUE(t.Profiles.PlayerIndex == 0 || t.Profiles.PlayerIndex < t.Profiles.PlayerCount);
    EXPECT_GE(t.SoundLevel, 0);
    EXPECT_LE(t.SoundLevel, 5);
    TProgressData p;
    // Nothing is checked on the result here; the call only has to return.
    app::ParseProgress(noise, p);
  }
}

TEST(ProgressFile, WrittenAndReadBackAndDefaultsForMissingLines) {
  TProgressData d;
  d.Score = 4321;
  d.TracksAvailable = 7;
  d.TrucksAvailable = 4;
  d.UnlockThreshold = 1200;
  d.UnlockStage = 2;
  d.BestTimes[0] = {12, 34, 1};
  // The last number of a time is its minutes and the middle one its seconds, as the checks below
  // show: {12, 34, 1} reads back with 34 seconds.
  d.BestTimes[24] = {99, 59, 9};
  TProgressData read;
  app::ParseProgress(app::FormatProgress(d), read);
  EXPECT_EQ(read.Score, 4321);
  EXPECT_EQ(read.TracksAvailable, 7);
  EXPECT_EQ(read.UnlockStage, 2);
  EXPECT_EQ(read.BestTimes[0].Seconds, 34);
  EXPECT_EQ(read.BestTimes[24].Minutes, 9);

  const std::string text = app::FormatProgress(d);
  TProgressData partial;
  // The added 2 keeps the line end, so the score line is complete. The values expected below, 3
  // and 300, are start values; the full text held 7 and 1200.
  app::ParseProgress(text.substr(0, text.find("\r\n") + 2), partial);  // the score line only
  EXPECT_EQ(partial.Score, 4321);
  EXPECT_EQ(partial.TracksAvailable, 3);
  EXPECT_EQ(partial.UnlockThreshold, 300);
}

// The text split at its line ends, and joined again as the writer writes it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last line end is dropped. "a\r\nb\r\n" gives "a" and "b", while "a\r\nb" gives
  // only "a". Nothing is lost from the writer's text, where the last line is ended too.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Puts the line end after the last line as well, so joining split text gives back the same bytes.
// Another line end can be passed to imitate a file from a different system.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A file's text, and whether the reader must find it whole.
struct WholeCase {
  const char* label;
  std::string text;
  bool whole;
};

// A file is whole only as the writer writes it; anything else is reported as damage while the
// readable values are still taken.
TEST(SettingsFile, DamageIsReportedAndTheReadableRestStillRead) {
  TSettingsData sample = Sample();
  const std::vector<std::string> good = Lines(app::FormatSettings(sample));
  // Two lines for each profile make 27 + 2 * 2 = 31. The test stops here on any other number,
  // since the fixed line positions below would then hit the wrong values.
  ASSERT_EQ(good.size(), 31u);  // 27 fixed lines and two profiles
  // Positions count from 0: full screen, music, sound level, added text and player name take 0 to
  // 4, ten score rows of two lines take 5 to 24, then come the profile count and the current
  // index. A line added to the format shifts all that follow.
  constexpr size_t kSoundLevelLine = 2, kNameLine = 4, kCountLine = 25, kIndexLine = 26;
  // Works on a copy of the good lines, so each case has exactly one damaged line and no case
  // affects the next.
  auto with = [&](size_t line, const std::string& replacement) {
    std::vector<std::string> lines = good;
    lines[line] = replacement;
    return Join(lines);
  };
  std::vector<std::string> shorter = good;
  shorter.pop_back();
  std::vector<std::string> longer = good;
  // The extra line is properly encoded, so only the number of lines can make the reader refuse it.
  longer.push_back(protocol::EncodeValue("more", 10));
  TSettingsData fullScreenOff = Sample();
  fullScreenOff.FullScreenMode = false;
  // Values can be well encoded and still count as damage: a sound level of 9, or current profile 5
  // when there are two. For names, 12 characters pass and 15 do not. The count of 57 that is
  // clamped elsewhere must still be reported here.
  const std::vector<WholeCase> cases = {
      {"as written", Join(good), true},
      {"with Unix line ends", Join(good, "\n"), true},
      {"with an empty line at the end", Join(good) + "\r\n", true},
      {"start values as written",
       [] {
         // Needs a named object because the settings writer modifies its argument; the progress
         // writer accepts a temporary.
         TSettingsData d;
         return app::FormatSettings(d);
       }(),
       true},
      {"full screen off as written", app::FormatSettings(fullScreenOff), true},
      {"empty", "", false},
      {"one line short", Join(shorter), false},
      {"a line more", Join(longer), false},
      {"a flag that is neither true nor false", with(0, protocol::EncodeValue("maybe", 0)), false},
      {"a sound level that is not a number", with(kSoundLevelLine, protocol::EncodeValue("abc", 10)), false},
      {"a sound level out of range", with(kSoundLevelLine, protocol::EncodeValue("9", 10)), false},
      {"a name with bytes the codec never writes", with(kNameLine, good[kNameLine] + "\x01z"), false},
      {"a name with a control character", with(kNameLine, protocol::EncodeValue("Al\x07x", 10)), false},
      {"a name longer than a name box takes", with(kNameLine, protocol::EncodeValue("ABCDEFGHIJKLMNO", 10)),
       false},
      {"a name of twelve characters", with(kNameLine, protocol::EncodeValue("ABCDEFGHIJKL", 10)), true},
      {"a profile count beyond the lines", with(kCountLine, protocol::EncodeValue("57", 10)), false},
      {"a negative profile count", with(kCountLine, protocol::EncodeValue("-1", 10)), false},
      {"a current profile that does not exist", with(kIndexLine, protocol::EncodeValue("5", 10)), false},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.label);
    TSettingsData read;
    read.SoundLevel = 3;
    EXPECT_EQ(app::ParseSettings(c.text, read), c.whole);
  }

  // What could be read is read: a damaged sound level keeps its start value, the rest comes in.
  TSettingsData read;
  // Differs from the sample's 4, so a 3 afterwards proves the start value was kept.
  read.SoundLevel = 3;
  EXPECT_FALSE(app::ParseSettings(with(kSoundLevelLine, protocol::EncodeValue("abc", 10)), read));
  EXPECT_EQ(read.SoundLevel, 3);
  EXPECT_EQ(read.PlayerName, sample.PlayerName);
  EXPECT_EQ(read.Profiles.PlayerCount, 2);
  EXPECT_EQ(read.Profiles.Players[1].Name, "Petr 2");

  // Junk lines (a file of random bytes, lines of another file) never become names: every text keeps
  // its start value.
  const size_t kFirstRowNameLine = 5, kFirstProfileNameLine = 27;
  // Each of the four lines meets three kinds of junk: raw bytes, encoded control characters, and
  // an encoded text of 40 characters. Only the value on the damaged line may stay at its start
  // value; the other three must match the sample, which also shows that reading goes on past the
  // damage.
  for (const size_t line : {kNameLine, kFirstRowNameLine, kFirstRowNameLine + 1, kFirstProfileNameLine}) {
    for (const std::string& junk :
         {std::string("\x8f\x01\xff junk"), protocol::EncodeValue("\x1b[2J\x1b[31mred", 10),
          protocol::EncodeValue(std::string(40, 'x'), 10)}) {
      SCOPED_TRACE(line);
      TSettingsData start;
      // These differ from the sample's names, so a kept value cannot be mistaken for one that was
      // read.
      start.PlayerName = "start";
      start.Profiles.Players[0].Name = "start";
      EXPECT_FALSE(app::ParseSettings(with(line, junk), start));
      EXPECT_EQ(start.PlayerName, line == kNameLine ? "start" : sample.PlayerName);
      EXPECT_EQ(start.HighScores.Rows[0].NameText, line == kFirstRowNameLine
                                                       ? THighScoreTable().Rows[0].NameText
                                                       : sample.HighScores.Rows[0].NameText);
      EXPECT_EQ(start.HighScores.Rows[0].ScoreText, line == kFirstRowNameLine + 1
                                                        ? THighScoreTable().Rows[0].ScoreText
                                                        : sample.HighScores.Rows[0].ScoreText);
      EXPECT_EQ(start.Profiles.Players[0].Name,
                line == kFirstProfileNameLine ? "start" : sample.Profiles.Players[0].Name);
    }
  }
}

// Asks the same of the progress text as of the settings: a false result reports damage, yet values
// on the good lines are still stored.
TEST(ProgressFile, DamageIsReportedAndTheReadableRestStillRead) {
  TProgressData sample;
  sample.Score = 4321;
  sample.TracksAvailable = 12;
  sample.BestTimes[3] = {5, 6, 1};
  const std::vector<std::string> good = Lines(app::FormatProgress(sample));
  // Eighty lines fit five single values and three numbers for each of 25 best times, 5 + 25 * 3.
  ASSERT_EQ(good.size(), 80u);
  std::vector<std::string> shorter = good;
  shorter.pop_back();
  std::vector<std::string> longer = good;
  longer.push_back(protocol::EncodeValue("1", 5));
  std::vector<std::string> notANumber = good;
  notANumber[0] = protocol::EncodeValue("lots", 5);
  // The random bytes are given with their length, 17, because a string built from the bare literal
  // would end at its first zero byte, after eight characters.
  const std::vector<WholeCase> cases = {
      {"as written", Join(good), true},
      {"start values as written", app::FormatProgress(TProgressData{}), true},
      {"empty", "", false},
      {"one line short", Join(shorter), false},
      {"a line more", Join(longer), false},
      {"a score that is not a number", Join(notANumber), false},
      {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17), false},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.label);
    TProgressData read;
    EXPECT_EQ(app::ParseProgress(c.text, read), c.whole);
  }
  // The unreadable score is the very first line, so the tracks and the best time checked below
  // show that the reader carries on after it.
  TProgressData read;
  EXPECT_FALSE(app::ParseProgress(Join(notANumber), read));
  EXPECT_EQ(read.Score, 0);
  EXPECT_EQ(read.TracksAvailable, 12);
  EXPECT_EQ(read.BestTimes[3].Seconds, 6);
}

}  // namespace
