/*
 * Turns a career into "name = value" text and back, and copies the same values between TCareerData
 * and a TRace. One table, kFields, drives both writing and reading, so a number's name, member and
 * range stand in one place; the player's name is text and is handled apart. To save, the result of
 * CareerOf goes through FormatCareer; to load, ParseCareer has to succeed before its data is given
 * to ApplyCareer. Reading and writing the file itself is left to the caller.
 */
#include "app/CareerFile.h"

#include "race/Race.h"

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace app {

namespace {

// The leading # makes ParseCareer skip this line.
constexpr char kHeader[] = "# Kartova career in progress: name = value, one a line\n";
constexpr char kPlayer[] = "player";
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
// Far beyond what a career reaches, but a damaged number never becomes a level or a clock.
constexpr int32_t kMaxLevel = 10000;
constexpr int32_t kMaxLives = 99;
constexpr int32_t kMaxCurveRun = 100;
constexpr int32_t kMaxLimit = 100000;
constexpr int32_t kMaxTruckPattern = 2;
// Bounds the number read, not the catalogue: an index that passes can still lie beyond
// LastCarIndex.
constexpr int32_t kMaxTrucks = 64;
constexpr int32_t kMaxOpponents = 20;
constexpr int32_t kMaxMinutes = 99;
constexpr int32_t kMaxSeconds = 60;  // the clock counts 2:60 like 3:00
constexpr int32_t kMaxHundredths = 99;
constexpr size_t kMaxNameLength = 64;

// Value points to a member, not into an object, so one row serves to read from one career and
// write to another. Min and Max are both allowed values.
struct TField {
  const char* Name;
  int32_t TCareerData::*Value;
  int32_t Min;
  int32_t Max;
};

// A row added here is written and demanded at once: ParseCareer then refuses a file without that
// line. The count has to grow with it, and CareerOf and ApplyCareer have to copy the new member
// themselves.
constexpr std::array<TField, 15> kFields = {{
    {"truck", &TCareerData::Truck, 0, kMaxTrucks},
    {"level", &TCareerData::Level, 1, kMaxLevel},
    {"lives", &TCareerData::Lives, 1, kMaxLives},
    {"score", &TCareerData::Score, 0, kMaxInt},
    {"opponents", &TCareerData::OpponentCount, 0, kMaxOpponents},
    {"road_length", &TCareerData::RoadLength, 1, game::kMaxRoadLength},
    {"bonus_base", &TCareerData::BonusBase, 0, kMaxInt},
    {"curve_run_min", &TCareerData::CurveRunMin, 0, kMaxCurveRun},
    {"curve_run_max", &TCareerData::CurveRunMax, 0, kMaxCurveRun},
    {"coin_limit", &TCareerData::CoinLimit, 0, kMaxLimit},
    {"hazard_limit", &TCareerData::HazardLimit, 0, kMaxLimit},
    {"time_minutes", &TCareerData::TimeLimitMinutes, 0, kMaxMinutes},
    {"time_seconds", &TCareerData::TimeLimitSeconds, 0, kMaxSeconds},
    {"time_hundredths", &TCareerData::TimeLimitHundredths, 0, kMaxHundredths},
    {"truck_pattern", &TCareerData::TruckPattern, 0, kMaxTruckPattern},
}};

// The result is a view into the caller's text and lives no longer than that text. Dropping '\r'
// lets files with CRLF line ends read the same.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool PrintableName(std::string_view name) {
  if (name.size() > kMaxNameLength) return false;
  // The cast matters where char is signed: the byte 0xC3 would count as -61, below a space, and a
  // name with an accented letter would be refused.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') return false;
  return true;
}

}  // namespace

std::string FormatCareer(const TCareerData& data) {
  std::string text = kHeader;
  text += std::string(kPlayer) + " = " + data.PlayerName + "\n";
  for (const TField& field : kFields)
    text += std::string(field.Name) + " = " + std::to_string(data.*field.Value) + "\n";
  return text;
}

bool ParseCareer(const std::string& text, TCareerData& data) {
  std::array<bool, kFields.size()> seen{};
  bool sawPlayer = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    // Without a final newline the last line is still read, and rest becomes empty to end the loop.
    // The test is needed because npos + 1 wraps to 0, which would leave rest as it was for ever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    // Only the first '=' divides the line, so "player = a=b" gives the name "a=b".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (name == kPlayer) {
      if (!PrintableName(value)) return false;
      data.PlayerName = value;
      sawPlayer = true;
      continue;
    }
    size_t i = 0;
    while (i < kFields.size() && name != kFields[i].Name) ++i;
    // A name this version does not know: a newer game's career, not to be played half-understood.
    if (i == kFields.size()) return false;
    int32_t number = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character that is no digit: "12x" gives 12 without an error,
    // and only the check of last refuses it. An empty value or one too big for int32_t sets error.
    if (error != std::errc{} || last != value.data() + value.size()) return false;
    if (number < kFields[i].Min || number > kFields[i].Max) return false;
    data.*kFields[i].Value = number;
    // Lines may come in any order, and a repeated name is accepted with its last value.
    seen[i] = true;
  }
  if (!sawPlayer) return false;
  for (const bool s : seen)
    if (!s) return false;
  // Each bound can be in range and the pair still be crossed: 12 and 10 both pass 0 to 100 but are
  // refused here.
  return data.CurveRunMin <= data.CurveRunMax;
}

TCareerData CareerOf(const game::TRace& race, const std::string& playerName, int32_t truck) {
  TCareerData data;
  data.PlayerName = playerName;
  data.Truck = truck;
  data.Level = race.Level;
  data.Lives = race.Lives;
  data.Score = race.Score;
  data.OpponentCount = race.OpponentCount;
  data.RoadLength = race.RoadLength;
  data.BonusBase = race.BonusBase;
  data.CurveRunMin = race.CurveRunMin;
  data.CurveRunMax = race.CurveRunMax;
  data.CoinLimit = race.CoinLimit;
  data.HazardLimit = race.HazardLimit;
  data.TimeLimitMinutes = race.TimeLimitMinutes;
  data.TimeLimitSeconds = race.TimeLimitSeconds;
  data.TimeLimitHundredths = race.TimeLimitHundredths;
  data.TruckPattern = race.TruckPattern;
  return data;
}

// PlayerName and Truck are not copied into the race; the caller has to deal with them.
void ApplyCareer(const TCareerData& data, game::TRace& race) {
  race.Level = data.Level;
  race.Lives = data.Lives;
  race.Score = data.Score;
  race.OpponentCount = data.OpponentCount;
  race.RoadLength = data.RoadLength;
  race.BonusBase = data.BonusBase;
  race.CurveRunMin = data.CurveRunMin;
  race.CurveRunMax = data.CurveRunMax;
  race.CoinLimit = data.CoinLimit;
  race.HazardLimit = data.HazardLimit;
  race.TimeLimitMinutes = data.TimeLimitMinutes;
  race.TimeLimitSeconds = data.TimeLimitSeconds;
  race.TimeLimitHundredths = data.TimeLimitHundredths;
  race.TruckPattern = data.TruckPattern;
}

}  // namespace app
