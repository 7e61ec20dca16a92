// The player's truck wrecked (state 27): the explosion over the race while the opponents drive on;
// a life is lost and the race goes on two checkpoints behind, or the last life ends the game.

#include "app/WreckScreen.h"

#include "app/Form1.h"
#include "app/RaceScreen.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceBuild.h"
#include "race/RaceControl.h"

namespace app {

void TWreckScreen::Enter() {
  Form.SetScreenState(ssTruckWrecked);
  game::WreckPlayerTruck(*Form.Race);
}

void TWreckScreen::Frame() {
  game::TRace& race = *Form.Race;
  // The opponents drive on.
  DrawRaceWorld();
  Form.RunRaceWorld();
  if (Frames >= 0 && Frames <= game::kWreckFrames) ++Frames;
  // The checkpoints follow the scroll the player's truck published in the sprites' pass.
  game::ScrollCheckpoints(race);
  EndRaceWorldFrame(game::CountFinishRunOn(race) ? game::TRaceStep::RunOnOver : game::TRaceStep::Racing);
  if (RaceMenuKeys()) return;
  // The explosion has had its frames: the next life, or the end of the game with the last one.
  if (Frames != game::kWreckFrames || Form.ScreenState != ssTruckWrecked) return;
  if (race.Lives < 2) {
    Form.EnterState(ssGameOver);
    return;
  }
  game::RestartAfterWreck(race);
  // Back to the race beneath, past its start lights.
  Form.LeaveState(kState);
  if (TRaceScreen* raceScreen = Form.FindScreen<TRaceScreen>()) raceScreen->Frames = game::kAfterStartFrame;
  Form.SetScreenState(ssRace);
}

}  // namespace app
