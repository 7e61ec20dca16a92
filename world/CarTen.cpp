/*
 * Builds a truck's shadow sprite, with the picture chosen by kind and the pivot above the centre.
 */
#include "world/CarTen.h"

#include "race/Race.h"

#include <string>

namespace game {

namespace {
constexpr int32_t kShadowZ = 48;
constexpr int32_t kShadowKinds = 5;
constexpr float kPivotY = 0.3f;
}  // namespace

TCarTen::TCarTen(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind)
    : TRaceSprite(sprites, race) {
  // A kind outside 1..5 still yields a sprite, just without a picture. The name string lives only
  // until this statement ends.
  if (kind >= 1 && kind <= kShadowKinds) UseImage(race.RaceImage(("carten" + std::to_string(kind)).c_str()));
  SetName("carten");
  SetZ(kShadowZ);
  RotationCenterX = 0.5f;
  RotationCenterY = kPivotY;
  CentreOn(x, y);
  SetPatternIndex(0);
  Angle = 0;
}

}  // namespace game
