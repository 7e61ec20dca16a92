#pragma once
// "Career.ini": the career being played, so that closing the game (the close box, a signal, a
// crash) does not cost it. Written at the start of each race and when a race's results are counted,
// removed when the career ends; "Start game" offers to go on with it. One "name = value" a line.
//
// A career is offered only when every value reads and lies in its range: a damaged file is never
// half-applied (the player then starts anew and the next save writes the file whole).

#include <cstdint>
#include <string>

namespace game {
class TRace;
}

namespace app {

constexpr char kCareerFile[] = "Career.ini";

struct TCareerData {
  std::string PlayerName;  // whose career it is: offered to that player only
  int32_t Truck = 0;       // catalogue index of the truck driven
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

  bool operator==(const TCareerData&) const = default;
};

std::string FormatCareer(const TCareerData& data);
// The career in text, or false (data then unspecified) when a value is missing, does not read or
// lies outside its range.
bool ParseCareer(const std::string& text, TCareerData& data);

// The race's career values, and back.
TCareerData CareerOf(const game::TRace& race, const std::string& playerName, int32_t truck);
void ApplyCareer(const TCareerData& data, game::TRace& race);

}  // namespace app
