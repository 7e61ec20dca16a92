// A race for two players on one road, run without the form: both trucks driven by scripted input
// toward the road ahead, the level's opponents around them.

#include "tests/support/FrameClock.h"
#include "tests/support/ScreenFixture.h"

#include "app/Form1.h"
#include "app/JsonWriter.h"
#include "engine/GameTimer.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"
#include "engine/OmegaTimer.h"
#include "engine/Random.h"
#include "platform/Clock.h"
#include "race/Career.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceControl.h"
#include "race/SplitView.h"
#include "world/RoadGeometry.h"
#include "world/RoadPart.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using test_support::FrameClock;

// Steering for the middle of the road a little ahead (the checkpoint after the one the truck heads
// for once that is near), easing off in bends and at speed.
game::TDriverInput DriveOn(const game::TRace& race, const game::TPlayer& truck) {
  constexpr double kNear = 350;
  constexpr double kSteerDeadband = 3;
  constexpr double kOffCourse = 20;
  constexpr double kCorneringSpeed = 4;
  constexpr double kTopSpeed = 7;
  game::TDriverInput input;
  const game::TCheckpoint* target = race.Checkpoint(truck.NextCheckpoint);
  if (!target) return input;
  const double cx = truck.CentreX();
  const double cy = truck.CentreY();
  if (std::hypot(target->X - cx, target->Y - cy) < kNear) {
    if (const game::TCheckpoint* next = race.Checkpoint(truck.NextCheckpoint + 1)) target = next;
  }
  const double want = game::RadToDeg(std::atan2(target->Y - cy, target->X - cx));
  double turn = std::fmod(want - truck.BodyAngle, 360.0);
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  if (turn > kSteerDeadband) input.Set(game::TControl::Right, true, false);
  if (turn < -kSteerDeadband) input.Set(game::TControl::Left, true, false);
  const bool brake =
      (std::abs(turn) > kOffCourse && truck.Speed > kCorneringSpeed) || truck.Speed > kTopSpeed;
  input.Set(brake ? game::TControl::Brake : game::TControl::Accelerate, true, false);
  return input;
}

// Who drives: per driver, the input of a frame from the race as it stands.
using Script = std::function<game::TDriverInput(const game::TRace&, const game::TPlayer&, int32_t frame)>;

class TwoPlayerRace {
 public:
  // With a screen, the pictures are made for drawing on it.
  explicit TwoPlayerRace(uint64_t seed, engine::TOmegaScreen* screen = nullptr) {
    if (screen) {
      raceImages.SetOmegaScreen(screen);
      menuImages.SetOmegaScreen(screen);
    }
    raceImages.ImageList().LoadFromFile(app::TForm1::kRaceArchive);
    menuImages.ImageList().LoadFromFile(app::TForm1::kMenuArchive);
    if (screen) {
      raceImages.BuildAll();
      menuImages.BuildAll();
    }
    race.OmegaSprite1 = &sprites;
    race.GameImageList = &raceImages;
    race.OmegaImageList1 = &menuImages;
    race.RaceTimer = &raceClock;
    race.Phase = game::TRacePhase::Running;
    race.PlayerCount = 2;
    race.Catalogues.CarIndex = 1;
    race.Second.CarType = 3;
    race.Second.Pattern = 1;
    race.TimeLimitMinutes = 2;
    raceClock.SetInterval(app::TForm1::kRaceTimerIntervalMs);
    raceClock.OnTimer = [this] {
      if (game::TickRaceClock(race) == game::TClockTick::TimeUp) timeUp = true;
    };
    frames.SetTargetFPS(app::TForm1::kTargetFPS);
    frames.OnTimer = [this] { Frame(); };
    frames.SetEnabled(true);
    engine::SetRandState(seed);
    game::BeginRace(race);
  }

  // Runs until the run-on after the race is over, the time is up, or frames have passed.
  void Run(const Script& script, int32_t maxFrames, const std::function<void()>& afterFrame = {}) {
    script_ = script;
    for (int32_t i = 0; i < maxFrames && !over && !timeUp; ++i) {
      clock.NextFrame();
      bool done = true;
      frames.Tick(done);
      if (afterFrame) afterFrame();
    }
  }

  std::string Dump() const {
    app::JsonWriter json;
    json.BeginObject();
    app::DumpRaceState(json, race, {});
    json.BeginArray("players");
    for (const game::TPlayer* p : race.PlayerTrucks()) {
      json.BeginObject();
      json.Value("x", static_cast<double>(p->X()));
      json.Value("y", static_cast<double>(p->Y()));
      json.Value("speed", p->Speed);
      json.Value("place", static_cast<int64_t>(p->Place));
      json.Value("finishPlace", static_cast<int64_t>(p->FinishPlace));
      json.Value("lives", static_cast<int64_t>(const_cast<game::TRace&>(race).LivesOf(p->Driver)));
      json.Value("score", static_cast<int64_t>(const_cast<game::TRace&>(race).ScoreOf(p->Driver)));
      json.Value("out", p->Out);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
  }

  FrameClock clock;
  engine::TOmegaTimer frames{nullptr, clock};
  engine::TGameTimer raceClock{&frames};
  engine::TOmegaImageList raceImages;
  engine::TOmegaImageList menuImages;
  engine::TOmegaSprite sprites;
  game::TRace race;
  int32_t startFrame = 0;
  int32_t frame = 0;
  bool timeUp = false;
  bool over = false;

 private:
  void Frame() {
    sprites.FreeDead();
    for (game::TPlayer* p : race.PlayerTrucks()) {
      if (p) race.Input[static_cast<size_t>(p->Driver)] = script_(race, *p, frame);
    }
    if (game::StepTwoPlayerRace(race, startFrame) == game::TRaceStep::RunOnOver) over = true;
    race.Input = {};
    ++frame;
  }

  Script script_;
};

game::TDriverInput BothDrive(const game::TRace& race, const game::TPlayer& truck, int32_t) {
  return DriveOn(race, truck);
}

constexpr int32_t kWholeRace = 90 * 120;

TEST(TwoPlayerRaceTest, BothTrucksRaceTheLevelsOpponentsToTheFinish) {
  TwoPlayerRace r(7);
  ASSERT_NE(r.race.Player, nullptr);
  ASSERT_NE(r.race.SecondPlayer, nullptr);
  EXPECT_TRUE(r.race.Player->MovesWorld);
  EXPECT_FALSE(r.race.SecondPlayer->MovesWorld);
  EXPECT_EQ(r.race.CarCount, r.race.OpponentCount + 2);
  EXPECT_EQ(r.race.EnemyCount, r.race.OpponentCount);
  r.Run(BothDrive, kWholeRace);
  EXPECT_FALSE(r.timeUp);
  EXPECT_FALSE(r.race.Player->Out) << r.Dump();
  EXPECT_FALSE(r.race.SecondPlayer->Out) << r.Dump();
  ASSERT_TRUE(r.over);
  EXPECT_TRUE(r.race.RaceFinished);
  const game::TPlayer& first = *r.race.Player;
  const game::TPlayer& second = *r.race.SecondPlayer;
  EXPECT_FALSE(first.Racing);
  EXPECT_FALSE(second.Racing);
  const int32_t field = r.race.EnemyCount + 2;
  for (const game::TPlayer* p : {&first, &second}) {
    EXPECT_GE(p->FinishPlace, 1);
    EXPECT_LE(p->FinishPlace, field);
    EXPECT_GT(game::ToHundredths(p->FinishTime), 0);
  }
  EXPECT_NE(first.FinishPlace, second.FinishPlace) << "two trucks cannot share a place";
  EXPECT_EQ(r.race.FinishPlace, first.FinishPlace);
}

TEST(TwoPlayerRaceTest, TheSameInputAndSeedGiveTheSameRace) {
  std::string dumps[2];
  for (std::string& dump : dumps) {
    TwoPlayerRace r(12345);
    r.Run(BothDrive, 90 * 40);
    dump = r.Dump();
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  TwoPlayerRace other(12346);
  other.Run(BothDrive, 90 * 40);
  EXPECT_NE(other.Dump(), dumps[0]) << "another seed makes another race";
}

// Whether a road piece lies under the bottom and the top of a view that follows truck.
bool RoadAllOverView(const game::TRace& race, const game::TPlayer& truck) {
  constexpr double kAbove = 460;  // the view shows this far above the truck's centre, and
  constexpr double kBelow = 140;  // this far below it
  const double top = truck.CentreY() - kAbove;
  const double bottom = truck.CentreY() + kBelow;
  bool topCovered = false;
  bool bottomCovered = false;
  for (int32_t i = 0; i < race.OmegaSprite1->Count(); ++i) {
    const auto* piece = dynamic_cast<const game::TRoadPart*>(race.OmegaSprite1->Items(i));
    if (!piece || piece->Dead()) continue;
    topCovered = topCovered || (piece->Y() <= top && top <= piece->Y() + piece->Height());
    bottomCovered = bottomCovered || (piece->Y() <= bottom && bottom <= piece->Y() + piece->Height());
  }
  return topCovered && bottomCovered;
}

TEST(TwoPlayerRaceTest, ATruckLeftBeyondTheKeptRoadIsPutBackNearTheLeader) {
  for (const int32_t standing : {0, 1}) {
    SCOPED_TRACE(standing == 0 ? "the first player, around whom the world moves, stands"
                               : "the second player stands");
    TwoPlayerRace r(7);
    // One player drives on, the other does nothing until it has been put back.
    bool putBack = false;
    int32_t putBackFrame = -1;
    const Script script = [&](const game::TRace& race, const game::TPlayer& truck, int32_t) {
      if (truck.Driver == standing && !putBack) return game::TDriverInput{};
      return DriveOn(race, truck);
    };
    double widestGap = 0;
    bool roadAlways = true;
    r.Run(script, 90 * 40, [&] {
      const game::TPlayer& stander = *r.race.PlayerTruck(standing);
      const game::TPlayer& driver = *r.race.PlayerTruck(1 - standing);
      const double gap = stander.CentreY() - driver.CentreY();
      widestGap = std::max(widestGap, gap);
      roadAlways = roadAlways && RoadAllOverView(r.race, stander) && RoadAllOverView(r.race, driver);
      if (!putBack && stander.Blinking) {
        putBack = true;
        putBackFrame = r.frame;
        EXPECT_LT(std::abs(gap), game::kPieceHeight * 2) << "put back near the leader";
        EXPECT_EQ(stander.Speed, 0);
        EXPECT_DOUBLE_EQ(stander.BodyAngle, -90);
      }
    });
    EXPECT_TRUE(putBack);
    EXPECT_GT(putBackFrame, game::kStartSignalFrame);
    // It fell back as far as the limit, and was never seen further behind.
    EXPECT_LE(widestGap, game::kTrailLimit);
    EXPECT_GT(widestGap, game::kTrailLimit - 30);
    EXPECT_TRUE(roadAlways) << "a view showed ground without road";
  }
}

TEST(TwoPlayerRaceTest, ThePlayersTrucksBumpEachOther) {
  TwoPlayerRace r(7);
  game::TPlayer& first = *r.race.Player;
  game::TPlayer& second = *r.race.SecondPlayer;
  // The second truck put right beside the first, overlapping it.
  second.SetX(first.X() + 20);
  second.SetY(first.Y());
  second.UpdateCorners();
  const double secondX = second.X();
  r.race.PushX = 0;
  r.Run(BothDrive, 1);
  EXPECT_TRUE(first.TouchingOther);
  EXPECT_TRUE(second.TouchingOther);
  // The second moved itself away to the right; the first, which the world moves around, pushed
  // the world to the right as well (its own way is left).
  EXPECT_GT(second.X(), secondX);
  EXPECT_GT(r.race.PushX, 0);
}

TEST(TwoPlayerRaceTest, AWreckRestartsWithALifeAndTheLastLifePutsThePlayerOut) {
  TwoPlayerRace r(7);
  r.Run(BothDrive, game::kStartSignalFrame + 100);
  game::TPlayer& first = *r.race.Player;
  game::TPlayer& second = *r.race.SecondPlayer;
  // The second player is wrecked with lives to spare: it restarts as in a career race.
  r.race.Second.Lives = 2;
  second.Damage(1000);
  ASSERT_TRUE(r.race.Second.CrashPending);
  r.Run(BothDrive, 1);
  EXPECT_EQ(second.WreckFrame, 0);
  EXPECT_FALSE(second.ControlEnabled);
  r.Run(BothDrive, game::kTwoPlayerWreckFrames);
  EXPECT_EQ(second.WreckFrame, -1);
  EXPECT_EQ(r.race.Second.Lives, 1);
  EXPECT_TRUE(second.Blinking);
  EXPECT_TRUE(second.ControlEnabled);
  EXPECT_EQ(second.Health, 100);
  EXPECT_FALSE(second.Out);

  // The first player loses the last life: out, and the world now moves around the second truck.
  r.Run(BothDrive, game::TPlayer::kBlinkFrames);
  r.race.Lives = 1;
  first.Damage(1000);
  const float spotX = first.X();
  const float spotY = first.Y();
  r.Run(BothDrive, game::kTwoPlayerWreckFrames + 1);
  EXPECT_TRUE(first.Out);
  EXPECT_FALSE(first.Visible);
  EXPECT_FALSE(first.MovesWorld);
  EXPECT_TRUE(second.MovesWorld);
  EXPECT_FALSE(r.race.RaceFinished) << "the second player races on";
  // The second truck stays where the world's truck is kept while it drives on.
  const double progress = r.race.Second.Progress;
  r.Run(BothDrive, 200);
  EXPECT_FLOAT_EQ(second.X(), spotX);
  EXPECT_FLOAT_EQ(second.Y(), spotY);
  EXPECT_GT(r.race.Second.Progress, progress);
  EXPECT_FALSE(r.race.Player->TouchingOther);

  // The second one out too: the race is over.
  r.race.Second.Lives = 1;
  r.race.SecondPlayer->Blinking = false;
  second.Damage(1000);
  r.Run(BothDrive, game::kTwoPlayerWreckFrames + 1);
  EXPECT_TRUE(second.Out);
  EXPECT_TRUE(r.race.RaceFinished);
}

TEST(TwoPlayerRaceTest, EachViewsPicturesKeepToItsHalf) {
  platform::HeadlessOptions options;
  options.rasterise = true;
  test_support::ScreenFixture fx(options);
  TwoPlayerRace r(7, &fx.screen);
  // Far enough that the trucks have spread and the road turns.
  r.Run(BothDrive, 90 * 12);
  ASSERT_FALSE(r.over);
  fx.screen.Clear(0, 0, 0, 255);
  fx.screen.BeginScene();
  game::DrawSplitViews(r.race, fx.screen, {});
  size_t inView[2] = {0, 0};
  for (const platform::RecordedQuad& q : fx.Quads()) {
    if (q.texture == 0) continue;  // the divider
    float lo = q.corners[0].x;
    float hi = lo;
    for (const platform::Vertex& v : q.corners) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    constexpr float kSlack = 1;  // the half-pixel placement of the quads' corners
    const bool left = lo >= -kSlack && hi <= game::kViewWidth + kSlack;
    const bool right = lo >= game::kViewWidth - kSlack && hi <= 2 * game::kViewWidth + kSlack;
    EXPECT_TRUE(left || right) << "a picture from " << lo << " to " << hi << " crosses a view's edge";
    ++inView[right ? 1 : 0];
  }
  // Each view drew its road, trucks and dashboard.
  EXPECT_GT(inView[0], 20u);
  EXPECT_GT(inView[1], 20u);
  fx.screen.EndScene();
  // Given back as they were for a race for one.
  EXPECT_FALSE(fx.screen.Clipping());
  EXPECT_EQ(r.sprites.WorldX, 0);
  EXPECT_EQ(r.sprites.DrawAreaX2, 0);
}

}  // namespace
