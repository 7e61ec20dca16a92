/*
 * Checks what a bonus on the road does to the trucks touching it: score, lives, health, clock,
 * speed effects, spins and explosions. BonusFixture sets up a race with trucks parked on or away
 * from one bonus, and the tests then call the bonus's Update by hand. The trucks themselves are
 * never updated, so changes in their state come from the bonus or from the test. Most tests build
 * a fresh fixture for each case because an effect lasts in the race and the truck. The lottery
 * test at the end needs no race and calls the choosing functions directly.
 */
#include "tests/support/RaceFixture.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/Bonus.h"
#include "world/Explose.h"

#include <gtest/gtest.h>

namespace {

using game::TBonus;
using test_support::RaceFixture;

// A bonus at (400, 300) with the player's truck parked on it and, when wanted, an opponent too.
struct BonusFixture : RaceFixture {
  // With playerOnIt false the truck still exists but stands at x = -2000, far out of contact.
  explicit BonusFixture(game::TBonusKind kind, bool playerOnIt = true) {
    race.Player = sprites.Make<game::TPlayer>(race, playerOnIt ? 400 : -2000, 300, 0, -90, false);
    bonus = sprites.Make<TBonus>(race, 400.0f, 300.0f, kind);
  }
  game::TEnemyCar* AddOpponentOnIt() {
    // Read before the opponent is built, as it serves as constructor argument and array index
    // alike. The first opponent gets slot 0, which is why the tests look at HitFlags[0].
    const int32_t slot = race.EnemyCount;
    auto* enemy = sprites.Make<game::TEnemyCar>(race, 400, 300, 0, slot, -90, false, slot + 1);
    race.Enemies[slot] = enemy;
    return enemy;
  }
  game::TPlayer& Player() { return *race.Player; }
  TBonus* bonus;
};

TEST(BonusTest, PlayerPickups) {
  struct Case {
    game::TBonusKind kind;
    int32_t score;
    int32_t lives;
    int32_t health;
  } cases[] = {
      {game::TBonusKind::Coin10, 10, 3, 50},   {game::TBonusKind::Coin20, 20, 3, 50},
      {game::TBonusKind::Coin30, 30, 3, 50},   {game::TBonusKind::Repair, 0, 3, 80},
      {game::TBonusKind::ExtraLife, 0, 4, 50},
  };
  for (const Case& c : cases) {
    BonusFixture f(c.kind);
    // Below the 100 of a fresh truck, so that the 30 points from Repair show as 80 and the other
    // kinds can be seen to leave health alone.
    f.Player().Health = 50;
    f.bonus->Update(0);
    EXPECT_TRUE(f.bonus->PlayerHit) << static_cast<int>(c.kind);
    EXPECT_EQ(f.race.Score, c.score) << static_cast<int>(c.kind);
    EXPECT_EQ(f.race.Lives, c.lives) << static_cast<int>(c.kind);
    EXPECT_EQ(f.Player().Health, c.health) << static_cast<int>(c.kind);
    EXPECT_TRUE(f.bonus->Dead()) << static_cast<int>(c.kind);
  }
}

TEST(BonusTest, ExtraTimeAddsFiveSeconds) {
  // The cases sit around the carry into minutes: 1:54 stays below it at 1:59, 1:55 lands exactly
  // on 2:00, and 1:57 passes it to 2:02.
  struct Case {
    int32_t minutes, seconds, minutesAfter, secondsAfter;
  } cases[] = {{1, 57, 2, 2}, {1, 54, 1, 59}, {1, 55, 2, 0}, {0, 0, 0, 5}};
  for (const Case& c : cases) {
    BonusFixture f(game::TBonusKind::ExtraTime);
    f.race.ClockMinutes = c.minutes;
    f.race.ClockSeconds = c.seconds;
    f.race.ClockHundredths = 42;
    f.bonus->Update(0);
    EXPECT_EQ(f.race.ClockMinutes, c.minutesAfter) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(f.race.ClockSeconds, c.secondsAfter) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(f.race.ClockHundredths, 42);
    // The five seconds are also recorded in hundredths, so that the time taken can be worked out
    // despite the clock having been wound forward.
    EXPECT_EQ(f.race.ClockBonusHundredths, 500);
  }
}

TEST(BonusTest, BlinkingPlayerIsUnaffectedAndTheBonusStays) {
  for (game::TBonusKind kind : {game::TBonusKind::Coin10, game::TBonusKind::Bomb, game::TBonusKind::Spikes,
                                game::TBonusKind::Nitro, game::TBonusKind::Barrier}) {
    BonusFixture f(kind);
    f.Player().Blinking = true;
    f.bonus->Update(0);
    // The contact is still recorded. Only its effect is held back, and the bonus stays in the
    // race.
    EXPECT_TRUE(f.bonus->PlayerHit) << static_cast<int>(kind);
    EXPECT_FALSE(f.bonus->Dead()) << static_cast<int>(kind);
    EXPECT_EQ(f.race.Score, 0);
    EXPECT_EQ(f.Player().Health, 100);
    EXPECT_FALSE(f.Player().Spinning);
    EXPECT_FALSE(f.Player().Slowed());
    EXPECT_FALSE(f.Player().NitroOn());
    // Pattern 0 is the untouched picture; for the barrier that means it is still standing.
    EXPECT_EQ(f.bonus->PatternIndex(), 0);
  }
}

TEST(BonusTest, NitroWhileSlowedFirstEndsTheSlowdownThenGivesNitro) {
  BonusFixture f(game::TBonusKind::Spikes);
  game::TPlayer& p = f.Player();
  // Kept from before any effect, to show later that ending the slowdown restores these values
  // exactly and that nitro doubles the original top speed, not the halved one.
  const double maxSpeed = p.MaxSpeed, acceleration = p.Acceleration, grip = p.Grip;
  p.Speed = 8;
  f.bonus->Update(0);
  EXPECT_TRUE(p.Slowed());
  EXPECT_EQ(p.EffectFrames, 400);
  EXPECT_DOUBLE_EQ(p.Speed, 4);
  EXPECT_DOUBLE_EQ(p.MaxSpeed, maxSpeed / 2);
  EXPECT_DOUBLE_EQ(p.Grip, grip / 3);
  EXPECT_TRUE(f.bonus->Dead());

  auto* nitro = f.sprites.Make<TBonus>(f.race, 400.0f, 300.0f, game::TBonusKind::Nitro);
  // The first contact only cancels the slowdown. The nitro bonus has to survive it, or the player
  // would never get the boost.
  nitro->Update(0);
  EXPECT_FALSE(p.Slowed());
  EXPECT_EQ(p.EffectFrames, 0);
  EXPECT_DOUBLE_EQ(p.MaxSpeed, maxSpeed);
  EXPECT_DOUBLE_EQ(p.Acceleration, acceleration);
  EXPECT_DOUBLE_EQ(p.Grip, grip);
  EXPECT_FALSE(p.NitroOn());
  EXPECT_FALSE(nitro->Dead());  // it stays for the next frame

  // The same bonus again, now touching a truck with no effect running, so this time it gives nitro
  // and is used up.
  nitro->Update(0);
  EXPECT_TRUE(p.NitroOn());
  EXPECT_EQ(p.EffectFrames, 300);
  EXPECT_DOUBLE_EQ(p.MaxSpeed, maxSpeed * 2);
  EXPECT_TRUE(nitro->Dead());

  // More nitro while it runs lengthens it.
  auto* more = f.sprites.Make<TBonus>(f.race, 400.0f, 300.0f, game::TBonusKind::Nitro);
  more->Update(0);
  // 300 frames were left and the second bonus adds 200. The top speed must not double again.
  EXPECT_EQ(p.EffectFrames, 500);
  EXPECT_DOUBLE_EQ(p.MaxSpeed, maxSpeed * 2);
}

TEST(BonusTest, SpikesWhileNitroEndNitroAtOnce) {
  BonusFixture f(game::TBonusKind::Spikes);
  game::TPlayer& p = f.Player();
  // Nitro is set up by hand here, so the boosted values must be written in along with the flag:
  // spikes undo them by arithmetic, 18 to 9 for top speed and 16 to 8 for speed.
  p.SpeedEffect = game::TCar::TSpeedEffect::Nitro;
  p.EffectFrames = 120;
  p.MaxSpeed = 18;
  p.Acceleration = 0.1;
  p.Speed = 16;
  p.Steering = 0.6;
  p.Traction = 1.1;
  f.bonus->Update(0);
  EXPECT_FALSE(p.NitroOn());
  EXPECT_EQ(p.EffectFrames, 0);
  EXPECT_DOUBLE_EQ(p.MaxSpeed, 9);
  EXPECT_DOUBLE_EQ(p.Acceleration, 0.05);
  EXPECT_DOUBLE_EQ(p.Speed, 8);
  // Compared with a tolerance because decimal fractions such as 0.6 and 1.1 have no exact binary
  // form.
  EXPECT_NEAR(p.Steering, 0.5, 1e-12);
  EXPECT_NEAR(p.Traction, 1.0, 1e-12);
  EXPECT_FALSE(p.Slowed());  // no slowdown on top
  EXPECT_TRUE(f.bonus->Dead());
}

TEST(BonusTest, SpikesOnASlowedTruckLengthenTheSlowdown) {
  BonusFixture f(game::TBonusKind::Spikes);
  f.Player().SpeedEffect = game::TCar::TSpeedEffect::Slowdown;
  f.Player().EffectFrames = 10;
  f.bonus->Update(0);
  // 10 frames left plus 300 more; a truck that was not slowed would start at 400 instead.
  EXPECT_EQ(f.Player().EffectFrames, 310);
}

TEST(BonusTest, BarrierKnockedOverByAnOpponentFirstSparesThePlayer) {
  BonusFixture f(game::TBonusKind::Barrier);
  game::TEnemyCar* enemy = f.AddOpponentOnIt();
  enemy->Speed = 5;
  f.Player().Speed = 5;
  // One Update handles both trucks, the opponent first. It knocks the barrier over, so by the
  // player's turn there is nothing standing to hit, though the truck is touching it.
  f.bonus->Update(0);
  EXPECT_TRUE(f.bonus->HitFlags[0]);
  EXPECT_EQ(f.bonus->PatternIndex(), 1);
  EXPECT_DOUBLE_EQ(enemy->Speed, 4);
  EXPECT_DOUBLE_EQ(f.Player().Speed, 5);
  EXPECT_EQ(f.Player().Health, 100);
  EXPECT_FALSE(f.bonus->Dead());

  // Upright, it hurts the player.
  BonusFixture g(game::TBonusKind::Barrier);
  g.Player().Speed = 5;
  g.bonus->Update(0);
  EXPECT_EQ(g.bonus->PatternIndex(), 1);
  EXPECT_DOUBLE_EQ(g.Player().Speed, 4);
  // A standing barrier costs 15 health and slows the truck from 5 to 4.
  EXPECT_EQ(g.Player().Health, 85);
}

TEST(BonusTest, OpponentsLeaveThePlayersPickupsAlone) {
  for (game::TBonusKind kind : {game::TBonusKind::Coin10, game::TBonusKind::Coin30, game::TBonusKind::Repair,
                                game::TBonusKind::ExtraLife, game::TBonusKind::ExtraTime}) {
    BonusFixture f(kind, false);
    f.AddOpponentOnIt();
    f.bonus->Update(0);
    // Shows that the contact was noticed, so the unchanged score and lives are not just the result
    // of a miss.
    EXPECT_TRUE(f.bonus->HitFlags[0]) << static_cast<int>(kind);
    EXPECT_FALSE(f.bonus->Dead()) << static_cast<int>(kind);
    EXPECT_EQ(f.race.Score, 0);
    EXPECT_EQ(f.race.Lives, 3);
  }
}

TEST(BonusTest, TruckAndOpponentTouchingTogetherBothGetTheEffect) {
  BonusFixture f(game::TBonusKind::Spikes);
  game::TEnemyCar* enemy = f.AddOpponentOnIt();
  f.bonus->Update(0);
  EXPECT_TRUE(enemy->Slowed());
  EXPECT_DOUBLE_EQ(enemy->Grip, f.race.Catalogues.CarTypes[0].Grip);  // only the player's grip suffers
  EXPECT_TRUE(f.Player().Slowed());
  EXPECT_TRUE(f.bonus->Dead());
  // A used-up bonus visited again in the same pass does nothing more.
  f.Player().EffectFrames = 400;
  // If the effect were applied again, the slowdown would be lengthened by 300 frames, from 400 to
  // 700.
  f.bonus->Update(0);
  EXPECT_EQ(f.Player().EffectFrames, 400);
}

TEST(BonusTest, BombSpinsAndExplodes) {
  BonusFixture f(game::TBonusKind::Bomb);
  game::TEnemyCar* enemy = f.AddOpponentOnIt();
  f.bonus->Update(0);
  // The bomb takes 40 of the player's 100 health.
  EXPECT_EQ(f.Player().Health, 60);
  EXPECT_TRUE(f.Player().Spinning);
  EXPECT_TRUE(enemy->Spinning);
  EXPECT_EQ(enemy->Health, 100);  // opponents take no damage
  // The casts give both pointers one type, which the braced list needs for its element type to be
  // deduced.
  for (const game::TCar* truck : {static_cast<game::TCar*>(&f.Player()), static_cast<game::TCar*>(enemy)}) {
    // The spin may go either way, so only its size is checked.
    EXPECT_GE(std::abs(truck->SpinRate), 10);
    EXPECT_LE(std::abs(truck->SpinRate), 14);
    EXPECT_FLOAT_EQ(truck->RotationCenterY, 0.5f);
  }
  int explosions = 0;
  // Explosions are separate sprites added to the list, so they are found by type. One is expected
  // for each truck.
  for (int32_t i = 0; i < f.sprites.Count(); ++i) {
    if (auto* e = dynamic_cast<game::TExplose*>(f.sprites.Items(i))) {
      ++explosions;
      EXPECT_TRUE(e->Owner == -1 || e->Owner == 0);
    }
  }
  EXPECT_EQ(explosions, 2);
  EXPECT_TRUE(f.bonus->Dead());
}

TEST(BonusTest, PuddlesTurnTrucksOnlyWhenSlick) {
  // A fixed seed makes the random outcomes repeat from run to run.
  engine::RandSeed(1);
  int slick = 0, dry = 0;
  for (int i = 0; i < 60; ++i) {
    BonusFixture f(game::TBonusKind::Puddle);
    f.Player().MoveAngle = -90;
    f.bonus->Update(0);
    // The second Update checks that staying on the puddle does not turn the truck further: after
    // both, a slick one has moved it at most 20 degrees from -90.
    f.bonus->Update(0);
    EXPECT_FALSE(f.bonus->Dead());
    const std::string name = f.bonus->Image() == f.Picture("kolodec1") ? "kolodec1" : "slick";
    if (f.bonus->Slick) {
      ++slick;
      EXPECT_NE(name, "kolodec1");
      EXPECT_TRUE(f.Player().Skidding);
      EXPECT_GE(f.Player().MoveAngle, -110);
      EXPECT_LE(f.Player().MoveAngle, -70);
    } else {
      ++dry;
      EXPECT_EQ(name, "kolodec1");
      EXPECT_FALSE(f.Player().Skidding);
      EXPECT_DOUBLE_EQ(f.Player().MoveAngle, -90);
    }
  }
  // Both outcomes must occur among the 60 puddles, or one branch above would have checked nothing.
  EXPECT_GT(slick, 0);
  EXPECT_GT(dry, 0);
}

TEST(BonusTest, ContactSquareStaysUprightAndBonusLeavesPast2000) {
  // The player is kept away so that the bomb does not go off and is still there for the checks at
  // the lower edge.
  BonusFixture f(game::TBonusKind::Bomb, false);
  f.bonus->Angle = 20;
  f.bonus->Update(0);
  // A 30 x 30 picture: the contact square's corners lie on the picture's corners.
  for (const game::TPoint& p : f.bonus->Corners) {
    // If the square turned with the picture, 20 degrees would move its corners to about 19.2 and
    // 9.0 from the centre along the axes instead of 15 and 15.
    EXPECT_NEAR(std::abs(p.X - 400), 15, 1e-4);
    EXPECT_NEAR(std::abs(p.Y - 300), 15, 1e-4);
  }
  f.bonus->SetY(2000);
  f.bonus->Update(0);
  EXPECT_FALSE(f.bonus->Dead());
  // The limit is strict: at exactly 2000 the bonus stays, and half a pixel further it goes.
  f.bonus->SetY(2000.5f);
  f.bonus->Update(0);
  EXPECT_TRUE(f.bonus->Dead());
}

// The first draw picks the group by two limits, here 200 and 400: coins below the first, hazards
// up to the second, aids from there on. The second draw picks the kind within the group. The rows
// sit mostly on either side of a boundary, such as 100 and 101 between the first two coins.
TEST(BonusLotteryTest, GroupsAndKinds) {
  struct Case {
    int32_t r, q;
    game::TBonusKind kind;
  } cases[] = {
      {0, 0, game::TBonusKind::Coin10},        {199, 100, game::TBonusKind::Coin10},
      {199, 101, game::TBonusKind::Coin20},    {0, 270, game::TBonusKind::Coin20},
      {0, 271, game::TBonusKind::Coin30},      {200, 100, game::TBonusKind::Puddle},
      {399, 101, game::TBonusKind::Spikes},    {200, 150, game::TBonusKind::Spikes},
      {200, 151, game::TBonusKind::Bomb},      {200, 201, game::TBonusKind::Barrier},
      {400, 100, game::TBonusKind::Repair},    {599, 101, game::TBonusKind::Nitro},
      {400, 171, game::TBonusKind::ExtraTime}, {400, 221, game::TBonusKind::ExtraLife},
      {400, 224, game::TBonusKind::ExtraLife},
  };
  for (const Case& c : cases) EXPECT_EQ(game::BonusKindFor(c.r, c.q, 200, 400), c.kind) << c.r << "/" << c.q;
  // The range of the second draw depends on the group the first one fell in, so each group is
  // asked once.
  EXPECT_EQ(game::BonusGroupRange(199, 200, 400), 310);
  EXPECT_EQ(game::BonusGroupRange(200, 200, 400), 250);
  EXPECT_EQ(game::BonusGroupRange(400, 200, 400), 225);
  // At the career's last limits aids come from only 50 of the 600 draws.
  int aids = 0;
  // A range of 225 marks the aids group, the other two having 310 and 250. With limits 300 and
  // 550, only draws 550 to 599 reach it.
  for (int32_t r = 0; r < 600; ++r) aids += game::BonusGroupRange(r, 300, 550) == 225 ? 1 : 0;
  EXPECT_EQ(aids, 50);
}

}  // namespace
