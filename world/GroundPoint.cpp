/*
 * Builds a hidden sprite that serves as one ground sensor; it does nothing per frame, and its road
 * flag is set by road pieces.
 */
#include "world/GroundPoint.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kGroundPointZ = 52;
}

TGroundPoint::TGroundPoint(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double angleOffset,
                           bool useMenuImages)
    : TRaceSprite(sprites, race) {
  UseImage(useMenuImages ? race.MenuImage("groundpoint") : race.RaceImage("groundpoint"));
  SetName("groundpoint");
  SetPatternIndex(0);
  RotationCenterX = RotationCenterY = 0.5f;
  // The picture has to be bound first, because centring reads the size it sets.
  CentreOn(x, y);
  SetZ(kGroundPointZ);
  AngleOffset = angleOffset;
  Visible = false;
}

}  // namespace game
