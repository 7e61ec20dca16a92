/*
 * Scatters pickups and hazards over the road and plays out their effects on the trucks that touch
 * them. PlaceBonus draws a spot and a kind and builds a TBonus, whose constructor settles picture
 * and position. An update rebuilds the contact square, notes which opponents touch it, applies the
 * effect to them, then to the player trucks, and last moves the bonus with the world. Kill marks a
 * bonus as used up; puddles and barriers outlast a contact, and a barrier remembers its use in its
 * pattern index.
 */
#include "world/Bonus.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/CarTen.h"
#include "world/Explose.h"

#include <cmath>

namespace game {

namespace {

constexpr int32_t kBonusZ = 31;
constexpr double kRemoveBelowY = 2000;
constexpr double kOpponentReach = 150;

// Placement.
constexpr int32_t kPlacementRolls = 30;
constexpr int32_t kNoBonusUpTo = 15;
constexpr int32_t kScatter = 100;
constexpr int32_t kLotteryRange = 600;
constexpr int32_t kCoinRange = 310;
constexpr int32_t kHazardRange = 250;
constexpr int32_t kAidRange = 225;

// Pictures drawn by lot.
constexpr int32_t kPuddleRolls = 100;
constexpr int32_t kPuddleBelow = 34;        // "luga"
constexpr int32_t kSlickManholeBelow = 71;  // "kolodec2"; above: "kolodec1", harmless
constexpr int32_t kBarrierRolls = 50;
constexpr int32_t kBarrierBelow = 25;  // "barier"; above: "boxes"
constexpr int32_t kBombTiltRolls = 40;
constexpr int32_t kBombTiltShift = 20;

// Effects.
constexpr int32_t kCoinPoints[3] = {10, 20, 30};
constexpr int32_t kSkidRolls = 20;
constexpr double kSkidShift = 10;
constexpr int32_t kBombDamage = 40;
constexpr int32_t kRepairAmount = 30;
constexpr int32_t kBarrierDamage = 15;
constexpr double kBarrierSlowdown = 0.8;
constexpr int32_t kExplosionKind = 1;
constexpr double kPlayerScreenX = 396;  // the player's truck as drawn
constexpr double kPlayerScreenY = 450;
constexpr int32_t kPlayerOwner = -1;
constexpr int32_t kSecondsPerExtraTime = 5;
constexpr int32_t kLastSecondWithoutCarry = 55;

const char* FixedPicture(TBonusKind kind) {
  switch (kind) {
    case TBonusKind::Coin10:
      return "bonus1";
    case TBonusKind::Coin20:
      return "bonus2";
    case TBonusKind::Coin30:
      return "bonus3";
    case TBonusKind::Bomb:
      return "bomb";
    case TBonusKind::Repair:
      return "repair";
    case TBonusKind::ExtraLife:
      return "life";
    case TBonusKind::ExtraTime:
      return "time";
    case TBonusKind::Spikes:
      return "shipi";
    case TBonusKind::Nitro:
      return "speedup";
    // Puddle and Barrier end here because the constructor draws their picture by lot; a value
    // outside the enum also gets null and so no picture.
    default:
      return nullptr;
  }
}

}  // namespace

// Pairs with BonusKindFor: both need the same r and limits, or q comes from a range that does not
// fit the group. With limits of 300 and 500, r = 350 is a hazard and q has 250 possible values.
int32_t BonusGroupRange(int32_t r, int32_t coinLimit, int32_t hazardLimit) {
  if (r < coinLimit) return kCoinRange;
  if (r < hazardLimit) return kHazardRange;
  return kAidRange;
}

// The bounds on q are inclusive, so the first kind of a group owns 101 values. Coins split 101,
// 170 and 39 of 310; hazards 101, 50, 50 and 49 of 250; aids 101, 70, 50 and 4 of 225, which makes
// the extra life the rarest aid.
TBonusKind BonusKindFor(int32_t r, int32_t q, int32_t coinLimit, int32_t hazardLimit) {
  if (r < coinLimit) {
    if (q <= 100) return TBonusKind::Coin10;
    if (q <= 270) return TBonusKind::Coin20;
    return TBonusKind::Coin30;
  }
  if (r < hazardLimit) {
    if (q <= 100) return TBonusKind::Puddle;
    if (q <= 150) return TBonusKind::Spikes;
    if (q <= 200) return TBonusKind::Bomb;
    return TBonusKind::Barrier;
  }
  if (q <= 100) return TBonusKind::Repair;
  if (q <= 170) return TBonusKind::Nitro;
  if (q <= 220) return TBonusKind::ExtraTime;
  return TBonusKind::ExtraLife;
}

void PlaceBonus(TRace& race, double x, double y) {
  if (!race.OmegaSprite1) return;
  if (engine::Random(kPlacementRolls) <= kNoBonusUpTo) return;
  // Each axis shifts by -100..99 on its own draw, so the landing area is a square and its far
  // corner lies about 141 pixels from the entry point.
  const double cx = x - kScatter + engine::Random(2 * kScatter);
  const double cy = y - kScatter + engine::Random(2 * kScatter);
  const int32_t r = engine::Random(kLotteryRange);
  const int32_t q = engine::Random(BonusGroupRange(r, race.CoinLimit, race.HazardLimit));
  const TBonusKind kind = BonusKindFor(r, q, race.CoinLimit, race.HazardLimit);
  race.OmegaSprite1->Make<TBonus>(race, static_cast<float>(cx), static_cast<float>(cy), kind);
}

void AddExtraTime(TRace& race) {
  // A trial's clock shows the time taken: nothing to add to.
  if (race.TimeTrial) return;
  // From 55 seconds on the five extra seconds carry: 57 becomes 57 - 55 = 2 with one minute more,
  // while 54 just becomes 59.
  if (race.ClockSeconds < kLastSecondWithoutCarry) {
    race.ClockSeconds += kSecondsPerExtraTime;
  } else {
    race.ClockMinutes += 1;
    race.ClockSeconds -= kLastSecondWithoutCarry;
  }
  race.ClockBonusHundredths += kSecondsPerExtraTime * kHundredthsPerSecond;
}

TBonus::TBonus(engine::TOmegaSprite* sprites, TRace& race, float x, float y, TBonusKind kind)
    : TWorldSprite(sprites, race) {
  SetName("bonus");
  SetPatternIndex(0);
  Kind = kind;
  Angle = 0;
  const char* picture = FixedPicture(Kind);
  if (Kind == TBonusKind::Puddle) {
    const int32_t r = engine::Random(kPuddleRolls);
    // Of 100 rolls, 34 give the puddle and 37 the slick manhole, so Slick holds for 71; the other
    // 29 give a manhole that both effect methods pass over.
    picture = r < kPuddleBelow ? "luga" : r < kSlickManholeBelow ? "kolodec2" : "kolodec1";
    Slick = r < kSlickManholeBelow;
  } else if (Kind == TBonusKind::Barrier) {
    picture = engine::Random(kBarrierRolls) < kBarrierBelow ? "barier" : "boxes";
  }
  if (picture) UseImage(race.RaceImage(picture));
  if (Kind == TBonusKind::Bomb) Angle = static_cast<float>(engine::Random(kBombTiltRolls) - kBombTiltShift);
  // Turning the centre into a top-left needs the picture's size, so the picture has to be set
  // before this.
  SetX(static_cast<float>(x - Width() / 2.0));
  SetY(static_cast<float>(y - Height() / 2.0));
  RotationCenterX = RotationCenterY = 0.5f;
  SetZ(kBonusZ);
  Corners = RectQuad(X(), Y(), Width(), Height());
}

// ApplyToOpponent asks this before it plays a sound, so an opponent hitting something far up the
// road is not heard.
bool TBonus::OnScreen() const {
  return Y() > kAudibleTop + Race.StreamAheadShift && Y() < kScreenBottom + Race.KeepBelowShift;
}

void TBonus::Update(float) {
  // A bonus already used up in an earlier visit of this frame's pass must not act twice.
  if (Dead()) return;

  const double w = Width();
  const double h = Height();
  // The contact square stays upright whatever the picture's angle (a tilted bomb included).
  static const std::array<double, 4> kSquareAngles = {135, -135, -45, 45};
  // The radius is half the picture's diagonal: 60 x 80 gives sqrt(900 + 1600) = 50. The game::
  // prefix is needed because the member Corners hides the function of that name.
  Corners = game::Corners(X() + w / 2, Y() + h / 2, std::sqrt(w * w / 4 + h * h / 4), 0, kSquareAngles);

  // The clamp keeps i inside HitFlags when there are more opponents than slots.
  const int32_t opponents = std::min(Race.EnemyCount, kHitFlagSlots);
  for (int32_t i = 0; i < opponents; ++i) {
    // Cleared ahead of the null and distance tests, so a contact from the last frame cannot apply
    // its effect again.
    HitFlags[i] = false;
    const TEnemyCar* enemy = Race.Enemy(i);
    if (!enemy) continue;
    const double dx = X() - enemy->X() + enemy->Width() / 2.0;
    const double dy = Y() - enemy->Y() + enemy->Height() / 2.0;
    if (std::sqrt(dx * dx + dy * dy) < kOpponentReach) HitFlags[i] = QuadsOverlap(enemy->Corners, Corners);
  }
  // Effects wait until the flags are complete and do not test Dead, so a bonus killed by one
  // opponent still acts on the others that touched it in this frame.
  for (int32_t i = 0; i < opponents; ++i) {
    if (!HitFlags[i]) continue;
    if (TEnemyCar* enemy = Race.Enemy(i)) ApplyToOpponent(*enemy, i);
  }
  PlayerHit = false;
  // Set once a player truck has used the bonus. A kill by an opponent in this same pass leaves it
  // false, so the first player truck in contact still gets the effect.
  bool taken = false;
  for (TPlayer* player : Race.PlayerTrucks()) {
    // A bonus used up by the first player's truck is gone for the second.
    if (!player || player->Out || (taken && Dead()) || !QuadsOverlap(player->Corners, Corners)) continue;
    // Set for a blinking truck too: the contact is recorded, but the effect is held back and the
    // bonus is not used up by it.
    PlayerHit = true;
    if (player->Blinking) continue;
    ApplyToPlayer(*player);
    taken = true;
  }

  // Runs after the contact tests, so Corners describes where the bonus stood before this step.
  MoveWithWorld();
  if (Y() > kRemoveBelowY + Race.KeepBelowShift) Kill();
}

// Shifts the travel angle by -10..9. A puddle survives the contact, so this repeats on each frame
// of it and the truck's course wanders.
void TBonus::Skid(TCar& truck) {
  truck.Skidding = true;
  truck.MoveAngle = truck.MoveAngle - kSkidShift + engine::Random(kSkidRolls);
}

void TBonus::Explode(TCar& truck, int32_t owner, double x, double y) {
  if (engine::TOmegaSprite* sprites = Engine()) sprites->Make<TExplose>(Race, x, y, kExplosionKind, owner);
  truck.StartSpin();
}

// Pattern 1 doubles as the used mark: both callers act only while the index is 0, so a barrier
// slows one truck once. A speed of 10 drops to 8.
void TBonus::KnockOver(TCar& truck) {
  SetPatternIndex(1);
  truck.Speed *= kBarrierSlowdown;
}

void TBonus::ApplyToPlayer(TPlayer& player) {
  switch (Kind) {
    case TBonusKind::Coin10:
    case TBonusKind::Coin20:
    case TBonusKind::Coin30:
      Race.PlaySound("coin");
      // The kind is the index into kCoinPoints, so the three coins must keep the enum values 0, 1
      // and 2.
      Race.ScoreOf(player.Driver) += kCoinPoints[static_cast<size_t>(Kind)];
      Kill();
      break;
    case TBonusKind::Puddle:
      if (!Slick) break;
      // A contact can last many frames; without this test the sound would be started again on each
      // of them.
      if (!Race.SoundPlaying("skid")) Race.PlaySound("skid");
      Skid(player);
      break;
    case TBonusKind::Bomb:
      player.Damage(kBombDamage);
      if (engine::TOmegaSprite* sprites = Engine()) {
        // Where the world moves around the truck, the truck is drawn at a fixed spot and the
        // explosion goes there. Otherwise it starts at the truck's corner centre, with an owner
        // code by which TExplose finds the truck again.
        if (player.MovesWorld) {
          sprites->Make<TExplose>(Race, kPlayerScreenX, kPlayerScreenY, kExplosionKind, kPlayerOwner);
        } else {
          const TPoint c = player.CornerCentre();
          sprites->Make<TExplose>(Race, c.X, c.Y, kExplosionKind, TExplose::OwnerOf(player));
        }
      }
      Race.PlaySound("exp");
      player.StartSpin();
      Kill();
      break;
    case TBonusKind::Repair:
      Race.PlaySound("repair");
      player.Repair(kRepairAmount);
      Kill();
      break;
    case TBonusKind::ExtraLife:
      Race.PlaySound("up");
      Race.LivesOf(player.Driver) += 1;
      Kill();
      break;
    case TBonusKind::ExtraTime:
      Race.PlaySound("addtime");
      AddExtraTime(Race);
      Kill();
      break;
    case TBonusKind::Spikes:
      // Spikes against a running nitro only end it and do not slow the truck; a running slowdown
      // gets longer, and otherwise a new one starts.
      if (player.NitroOn()) {
        player.EndSpeedEffect(TCar::TDriverKind::Player);
      } else if (player.Slowed()) {
        player.ExtendSpeedEffect(TCar::kMoreSlowFrames);
      } else {
        player.StartSlowdown(TCar::TDriverKind::Player);
        Race.PlaySound("sweep");
      }
      Kill();
      break;
    case TBonusKind::Nitro:
      if (player.Slowed()) {
        player.EndSpeedEffect(TCar::TDriverKind::Player);
      } else if (player.NitroOn()) {
        player.ExtendSpeedEffect(TCar::kMoreNitroFrames);
        Kill();
      } else {
        Race.PlaySound("nitro");
        player.StartNitro();
        Kill();
      }
      break;
    case TBonusKind::Barrier:
      if (PatternIndex() != 0) break;
      KnockOver(player);
      player.Damage(kBarrierDamage);
      break;
    default:
      break;
  }
}

// Differs from the player's version in more than the kinds it handles: sounds depend on OnScreen,
// and neither a bomb nor a barrier calls Damage here.
void TBonus::ApplyToOpponent(TEnemyCar& enemy, int32_t slot) {
  switch (Kind) {
    case TBonusKind::Puddle:
      if (!Slick) break;
      if (OnScreen()) Race.PlaySound("skid");
      Skid(enemy);
      break;
    case TBonusKind::Bomb: {
      if (OnScreen()) Race.PlaySound("exp");
      const TPoint c = enemy.CornerCentre();
      // The slot goes in as the explosion's owner, which TExplose looks up among the opponents to
      // follow this truck.
      Explode(enemy, slot, c.X, c.Y);
      Kill();
      break;
    }
    case TBonusKind::Spikes:
      if (enemy.NitroOn()) {
        enemy.EndSpeedEffect(TCar::TDriverKind::Opponent);
      } else if (!enemy.Slowed()) {
        if (OnScreen()) Race.PlaySound("sweep");
        enemy.StartSlowdown(TCar::TDriverKind::Opponent);
      } else {
        enemy.ExtendSpeedEffect(TCar::kMoreSlowFrames);
      }
      Kill();
      break;
    case TBonusKind::Nitro:
      if (enemy.Slowed()) {
        enemy.EndSpeedEffect(TCar::TDriverKind::Opponent);
      } else if (enemy.NitroOn()) {
        enemy.ExtendSpeedEffect(TCar::kMoreNitroFrames);
        Kill();
      } else {
        if (OnScreen()) Race.PlaySound("nitro");
        enemy.StartNitro();
        Kill();
      }
      break;
    case TBonusKind::Barrier:
      if (PatternIndex() == 0) KnockOver(enemy);
      break;
    default:
      break;  // coins, repairs, lives and extra time are the player's
  }
}

}  // namespace game
