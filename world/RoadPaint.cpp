/*
 * Places a flat ground decoration, choosing its picture by kind and, for scenery, at random. After
 * that it only drifts with the world until it is far enough down to be removed.
 */
#include "world/RoadPaint.h"

#include "engine/Random.h"
#include "race/Race.h"

namespace game {

namespace {

constexpr int32_t kPaintZ = 29;
constexpr double kRemoveBelowY = 2000;
constexpr int32_t kSceneryRolls = 10;
constexpr int32_t kTreesBelow = 4;   // rolls 0..3
constexpr int32_t kDesertBelow = 7;  // rolls 4..6, houses 7..9
constexpr int32_t kSceneryTiles = 6;
constexpr int32_t kJitter = 20;

}  // namespace

TRoadPaint::TRoadPaint(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double angle,
                       int32_t kind, uint8_t background)
    : TWorldSprite(sprites, race) {
  switch (kind) {
    case kGridMark:
      UseImage(race.RaceImage("inplace"));
      SetName("inplace");
      SetPatternIndex(0);
      break;
    case kStartLine:
      UseImage(race.RaceImage("startline"));
      SetName("inplace");
      SetPatternIndex(0);
      break;
    case kScenery: {
      // Of the ten rolls, four give trees, three desert and three houses. The draws run in the
      // order set, tile, x, y, so reordering them changes the scenery a given random sequence
      // produces.
      const int32_t r = engine::Random(kSceneryRolls);
      UseImage(race.RaceImage(r < kTreesBelow ? "trees" : r < kDesertBelow ? "desert" : "houses"));
      SetName("flowers");
      SetPatternIndex(engine::Random(kSceneryTiles));
      // The draw is 0..39, so the shift runs from +20 down to -19.
      x += kJitter - engine::Random(2 * kJitter);
      y += kJitter - engine::Random(2 * kJitter);
      break;
    }
    default:
      break;  // no such decoration: nothing to show
  }
  // This follows the switch because it needs the picture's size and the jittered position.
  CentreOn(x, y);
  RotationCenterX = RotationCenterY = 0.5f;
  SetZ(kPaintZ);
  Angle = static_cast<float>(angle);
}

void TRoadPaint::Update(float) {
  MoveWithWorld();
  if (Y() > kRemoveBelowY + Race.KeepBelowShift) Kill();
}

}  // namespace game
