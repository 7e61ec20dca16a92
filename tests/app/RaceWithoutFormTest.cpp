// A race driven by its input alone: the keys of a race the real game played (the autopilot at the
// keyboard) are taken as the race received them, frame by frame, and fed to a race built and run
// without the form, from the same values and the same random state. Both must end in the same
// state, which is what replays and a second driver rely on.

#include "tests/app/MenuFixture.h"
#include "tests/support/Autopilot.h"
#include "tests/support/FrameClock.h"

#include "app/Form1.h"
#include "app/JsonWriter.h"
#include "engine/GameTimer.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"
#include "engine/OmegaTimer.h"
#include "engine/Random.h"
#include "platform/Clock.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <optional>
#include <vector>

namespace menu_test {
namespace {

using test_support::FrameClock;

// The race's own parts, as the form sets them up, and its frames as the race screen runs them
// while the race goes on.
class FormlessRace {
 public:
  FormlessRace(const game::TRace& start, uint64_t randState) : race(start) {
    raceImages.ImageList().LoadFromFile(app::TForm1::kRaceArchive);
    menuImages.ImageList().LoadFromFile(app::TForm1::kMenuArchive);
    race.ForgetRaceSprites();
    race.OmegaSprite1 = &sprites;
    race.GameImageList = &raceImages;
    race.OmegaImageList1 = &menuImages;
    race.Sound3D = nullptr;
    race.RaceTimer = &raceClock;
    race.Phase = game::TRacePhase::Running;
    raceClock.SetInterval(app::TForm1::kRaceTimerIntervalMs);
    raceClock.OnTimer = [this] {
      if (game::TickRaceClock(race) == game::TClockTick::TimeUp) timeUp = true;
    };
    frames.SetTargetFPS(app::TForm1::kTargetFPS);
    frames.OnTimer = [this] { Frame(); };
    frames.SetEnabled(true);
    engine::SetRandState(randState);
    game::BeginRace(race);
  }

  void Run(const std::vector<game::TDriverInput>& inputs) {
    for (const game::TDriverInput& input : inputs) {
      next_ = input;
      clock.NextFrame();
      bool done = true;
      frames.Tick(done);
    }
  }

  FrameClock clock;
  engine::TOmegaTimer frames{nullptr, clock};
  engine::TGameTimer raceClock{&frames};
  engine::TOmegaImageList raceImages;
  engine::TOmegaImageList menuImages;
  engine::TOmegaSprite sprites;
  game::TRace race;
  int32_t startFrame = 0;
  bool timeUp = false;

 private:
  void Frame() {
    sprites.FreeDead();
    race.Input[0] = next_;
    game::StepRace(race, startFrame);
    race.Input[0] = {};
    game::KeepPlayerOnRoad(race);
  }

  game::TDriverInput next_;
};

std::string RaceDump(const game::TRace& race) {
  app::JsonWriter json;
  json.BeginObject();
  app::DumpRaceState(json, race, {});
  json.EndObject();
  return json.Text();
}

class RaceWithoutFormTest : public MenuFixture {};

TEST_F(RaceWithoutFormTest, TheRecordedInputDrivesTheRaceAsTheKeysDid) {
  ToMainMenu();
  std::optional<game::TRace> start;
  uint64_t randState = 0;
  std::vector<game::TDriverInput> inputs;
  Form().OnRaceStart = [&](const game::TRace& race, uint64_t state) {
    start.emplace(race);
    randState = state;
  };
  Form().OnRaceInput = [&](const game::TDriverInput& input) { inputs.push_back(input); };
  test_support::StartCareer(Form());
  ASSERT_TRUE(start.has_value());

  // The autopilot drives by the keys; the comparison takes the last frame still in the race.
  test_support::Autopilot driver(Form());
  constexpr int kMaxFrames = 90 * 40;
  std::string keyboardDump;
  size_t raceFrames = 0;
  for (int i = 0; i < kMaxFrames; ++i) {
    driver.Step();
    game.RunFrames(1);
    if (State() != app::ssRace) break;
    keyboardDump = RaceDump(*Form().Race);
    raceFrames = inputs.size();
  }
  ASSERT_GT(raceFrames, 900u) << "the race should have gone on well past the start";
  // The keys did steer and let go: the recording is not a truck standing still.
  int32_t steered = 0;
  int32_t letGo = 0;
  for (size_t i = 0; i < raceFrames; ++i) {
    steered += inputs[i].IsHeld(game::TControl::Left) || inputs[i].IsHeld(game::TControl::Right);
    letGo += inputs[i].Released != 0;
  }
  EXPECT_GT(steered, 0);
  EXPECT_GT(letGo, 0);

  inputs.resize(raceFrames);
  FormlessRace formless(*start, randState);
  formless.Run(inputs);
  EXPECT_FALSE(formless.timeUp);
  ASSERT_NE(formless.race.Player, nullptr);
  EXPECT_GT(formless.race.Player->Progress + formless.race.PlayerProgress, 0);
  EXPECT_EQ(RaceDump(formless.race), keyboardDump);
}

}  // namespace
}  // namespace menu_test
