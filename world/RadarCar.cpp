/*
 * Creates a radar marker; the kind selects picture and depth, and the marker does not move itself.
 */
#include "world/RadarCar.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kPlayerMarkerZ = 490;  // the player's marker stays on top
constexpr int32_t kOpponentMarkerZ = 485;
}  // namespace

TRadarCar::TRadarCar(engine::TOmegaSprite* sprites, TRace& race, float x, float y, int32_t kind)
    : TRaceSprite(sprites, race) {
  // A kind other than kPlayerMarker, even an undefined one, gets the opponent's look and depth.
  const bool player = kind == kPlayerMarker;
  UseImage(race.RaceImage(player ? "radarcar1" : "radarcar2"));
  SetName("radarcar");
  SetZ(player ? kPlayerMarkerZ : kOpponentMarkerZ);
  RotationCenterX = RotationCenterY = 0.5f;
  CentreOn(x, y);
  SetPatternIndex(0);
}

}  // namespace game
