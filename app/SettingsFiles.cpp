#include "app/SettingsFiles.h"

#include "protocol/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace app {

namespace {

constexpr size_t kPadFlag = 0;  // the flags are written without padding
constexpr size_t kPadShort = 5;
constexpr size_t kPadLong = 10;
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";
constexpr int32_t kMaxSoundLevel = 5;
constexpr char kLineEnd[] = "\r\n";
// Names and the free text are typed into boxes of 12 characters; a score is a number.
constexpr size_t kMaxTypedText = 12;
constexpr size_t kMaxScoreText = 20;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

class LineWriter {
 public:
  void Value(std::string_view value, size_t padding) {
    text_ += protocol::EncodeValue(value, padding);
    text_ += kLineEnd;
  }
  void Number(int64_t value, size_t padding) { Value(std::to_string(value), padding); }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

class LineReader {
 public:
  explicit LineReader(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
      start = end + 1;
    }
  }

  bool AtEnd() const { return next_ >= lines_.size(); }
  size_t Remaining() const { return AtEnd() ? 0 : lines_.size() - next_; }

  // The next line decoded (and stripped of trailing "%"); false at the end of the file. A line with
  // characters the writer never writes, or a missing line, marks the file as damaged.
  bool Next(std::string& value, bool strip = true) {
    if (AtEnd()) {
      damaged_ = true;
      return false;
    }
    const std::string& line = lines_[next_++];
    // Not the writer's: the value keeps its start value rather than take decoded junk.
    if (line.find_first_not_of(protocol::CodecAlphabet) != std::string::npos) {
      damaged_ = true;
      return false;
    }
    value = protocol::DecodeValue(line, strip);
    return true;
  }

  // The next line as a text the game typed (a name, the free text, a score): at most maxLength
  // characters, none of them a control character; otherwise it keeps its start value as damage.
  // Empty lines are taken unless keepEmpty says the start value stays then.
  void Text(std::string& target, size_t maxLength, bool keepEmpty = false) {
    std::string value;
    if (!Next(value)) return;
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < kFirstPrintable || byte == kDelete;
    });
    if (control || value.size() > maxLength) {
      damaged_ = true;
      return;
    }
    if (keepEmpty && value.empty()) return;
    target = value;
  }

  // The next line as written for a flag: "false", or "true" with the zero byte its encoding adds in
  // front. Anything else is damage (and reads as not "false").
  bool Flag(std::string& value) {
    if (!Next(value, false)) return false;
    static const std::string storedTrue =
        protocol::DecodeValue(protocol::EncodeValue(kTrue, kPadFlag), false);
    if (value != kFalse && value != storedTrue) damaged_ = true;
    return true;
  }

  // The next line as a decimal number with an optional sign; value keeps its start value when the
  // line is missing or is not a number.
  template <typename T>
  void Number(T& value) {
    std::string text;
    if (!Next(text)) return;
    T parsed{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, parsed);
    if (ec == std::errc() && end == last && first != last) {
      value = parsed;
    } else {
      damaged_ = true;
    }
  }

  // Something was read that the writer cannot have written.
  void MarkDamaged() { damaged_ = true; }

  // True when every line was there and readable and nothing but empty lines follows them.
  bool Whole() const {
    for (size_t i = next_; i < lines_.size(); ++i) {
      if (!lines_[i].empty()) return false;
    }
    return !damaged_;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  bool damaged_ = false;
};

// Pads in place and strips again, as the old writer did with the variable itself.
std::string& PadAndStripInPlace(std::string& value) {
  value = protocol::StripPadding(protocol::PadValue(value, kPadShort));
  return value;
}

}  // namespace

std::string FormatSettings(TSettingsData& data) {
  LineWriter out;
  out.Value(data.FullScreenMode ? kTrue : kFalse, kPadFlag);
  out.Value(data.MusicEnabled ? kTrue : kFalse, kPadFlag);
  out.Number(data.SoundLevel, kPadLong);
  out.Value(PadAndStripInPlace(data.AddText), kPadShort);
  out.Value(PadAndStripInPlace(data.PlayerName), kPadShort);
  for (const THighScoreRow& row : data.HighScores.Rows) {
    out.Value(row.NameText, kPadShort);
    out.Value(row.ScoreText, kPadShort);
  }
  const TPlayerTable& profiles = data.Profiles;
  out.Number(profiles.PlayerCount, kPadLong);
  out.Number(profiles.PlayerIndex, kPadLong);
  for (int32_t i = 0; i < profiles.PlayerCount && i < TPlayerTable::kMaxPlayers; ++i) {
    out.Value(profiles.Players[i].Name, kPadLong);
    out.Number(profiles.Players[i].Value, kPadLong);
  }
  return std::move(out.Text());
}

bool ParseSettings(const std::string& text, TSettingsData& data) {
  LineReader in(text);
  std::string value;
  // Full screen unless exactly "false"; the music line only ever switches music off.
  if (in.Flag(value)) data.FullScreenMode = value != kFalse;
  if (in.Flag(value) && value == kFalse) data.MusicEnabled = false;
  int32_t soundLevel = data.SoundLevel;
  in.Number(soundLevel);
  if (soundLevel >= 0 && soundLevel <= kMaxSoundLevel) {
    data.SoundLevel = soundLevel;
  } else {
    in.MarkDamaged();
  }
  in.Text(data.AddText, kMaxTypedText);
  in.Text(data.PlayerName, kMaxTypedText);
  for (THighScoreRow& row : data.HighScores.Rows) {
    in.Text(row.NameText, kMaxTypedText, true);
    in.Text(row.ScoreText, kMaxScoreText, true);
  }
  TPlayerTable& profiles = data.Profiles;
  int32_t count = profiles.PlayerCount;
  in.Number(count);
  in.Number(profiles.PlayerIndex);
  // Only the profiles the file really holds (two lines each).
  const auto present = static_cast<int32_t>(in.Remaining() / 2);
  const int32_t clamped = std::clamp(count, 0, std::min(TPlayerTable::kMaxPlayers, present));
  if (clamped != count) in.MarkDamaged();
  count = clamped;
  for (int32_t i = 0; i < count; ++i) {
    in.Text(profiles.Players[i].Name, kMaxTypedText);
    in.Number(profiles.Players[i].Value);
  }
  profiles.PlayerCount = count;
  // Without profiles the writer stores index 0.
  if (profiles.PlayerIndex != 0 && (profiles.PlayerIndex < 0 || profiles.PlayerIndex >= count)) {
    profiles.PlayerIndex = 0;
    in.MarkDamaged();
  }
  profiles.PlayerCursor = profiles.PlayerIndex;
  return in.Whole();
}

std::string FormatProgress(const TProgressData& data) {
  LineWriter out;
  out.Number(data.Score, kPadShort);
  out.Number(data.TracksAvailable, kPadShort);
  out.Number(data.TrucksAvailable, kPadShort);
  out.Number(data.UnlockThreshold, kPadShort);
  out.Number(data.UnlockStage, kPadShort);
  for (const TBestTime& best : data.BestTimes) {
    out.Number(best.Hundredths, kPadShort);
    out.Number(best.Seconds, kPadShort);
    out.Number(best.Minutes, kPadShort);
  }
  return std::move(out.Text());
}

bool ParseProgress(const std::string& text, TProgressData& data) {
  LineReader in(text);
  in.Number(data.Score);
  in.Number(data.TracksAvailable);
  in.Number(data.TrucksAvailable);
  in.Number(data.UnlockThreshold);
  in.Number(data.UnlockStage);
  for (TBestTime& best : data.BestTimes) {
    in.Number(best.Hundredths);
    in.Number(best.Seconds);
    in.Number(best.Minutes);
  }
  return in.Whole();
}

}  // namespace app
