/*
 * Plays an explosion once while keeping it centred on its owner, then removes itself. The sign and
 * size of Owner decide on each update where the centre comes from.
 */
#include "world/Explose.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/Race.h"

namespace game {

namespace {
constexpr const char* kPictures[3] = {"exploid", "exploid2", "exploid3"};
constexpr int32_t kZ[3] = {500, 49, 49};
constexpr int32_t kLastTile = 7;
constexpr int32_t kFramesPerTile = 5;
constexpr int32_t kAngles = 360;
constexpr int32_t kExplosionAlpha = 230;
constexpr double kPlayerScreenX = 396;
constexpr double kPlayerScreenY = 450;
}  // namespace

int32_t TExplose::OwnerOf(const TPlayer& player) {
  // Driver 0 becomes -2 and driver 1 becomes -3, clear of -1 and of opponent indices. Update
  // undoes it with the same formula: -1 - 1 - (-3) = 1.
  return kPlayerOwner - 1 - player.Driver;
}

TExplose::TExplose(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind,
                   int32_t owner)
    : TRaceSprite(sprites, race) {
  const bool known = kind >= 0 && kind < 3;
  if (known) UseImage(race.RaceImage(kPictures[kind]));
  SetName("explose");
  // An unknown kind has no picture and takes the first kind's Z, which keeps the index inside the
  // array.
  SetZ(known ? kZ[kind] : kZ[0]);
  RotationCenterX = RotationCenterY = 0.5f;
  CentreOn(x, y);
  LastPattern = kLastTile;
  SetPatternIndex(0);
  Owner = owner;
  Visible = true;
  Angle = static_cast<float>(engine::Random(kAngles));
  SetAlpha(kExplosionAlpha);
  PuffFrame = 1;
}

void TExplose::Update(float) {
  if (Owner < kPlayerOwner) {
    if (const TPlayer* player = Race.PlayerTruck(kPlayerOwner - 1 - Owner)) {
      const TPoint c = player->CornerCentre();
      FollowX = c.X;
      FollowY = c.Y;
      CentreOn(FollowX, FollowY);
    }
  } else if (Owner < 0) {
    // If a followed truck is no longer found, no branch recentres the explosion and it stays at
    // its last place.
    CentreOn(kPlayerScreenX, kPlayerScreenY);
  } else if (const TEnemyCar* enemy = Race.Enemy(Owner)) {
    const TPoint c = enemy->CornerCentre();
    FollowX = c.X;
    FollowY = c.Y;
    CentreOn(FollowX, FollowY);
  }
  if (PuffFrame % kFramesPerTile == 0) {
    if (PatternIndex() == LastPattern) {
      Kill();
    } else {
      SetPatternIndex(PatternIndex() + 1);
    }
    // Restarting at 1 before the increment makes the next count begin at 2: the first tile lasts
    // five updates, later ones four, 33 in all.
    PuffFrame = 1;
  }
  ++PuffFrame;
}

}  // namespace game
