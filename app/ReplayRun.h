#pragma once
// Replays from files: reading one, playing it without a window as fast as it goes (the score
// checker, `kartova --verify-replay FILE`), and playing it on the form's screen, in the window or on
// the headless backend (`kartova --replay FILE`).

#include "race/Ghost.h"
#include "race/Replay.h"
#include "race/ReplayPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace app {

class JsonWriter;
class TForm1;

// Reads and checks a replay file for this version of the game. False with a sentence for the player.
bool ReadReplayFile(const std::string& path, game::TReplay& replay, std::string& error);

struct TReplayRunResult {
  bool Ok = false;
  std::string Error;
  int32_t Score = 0;
  bool CareerOver = false;
  int64_t Frames = 0;    // game frames played
  std::string RaceJson;  // the race's state at the end, as the headless dump's "race" object
};

// Plays the whole replay without drawing, on a race context of its own (the race pictures are read
// from the data folder, the working directory). Ok when it played to its end as recorded.
// afterFrame, when given, sees the player and the race once the first race is built and after every
// frame.
TReplayRunResult PlayReplayWithoutDrawing(
    const game::TReplay& replay,
    const std::function<void(const game::TReplayPlayer&, const game::TRace&)>& afterFrame = nullptr);
// As above, and only a whole career counts: from a new career to its end, with no developer switch.
TReplayRunResult VerifyCareerReplay(const game::TReplay& replay);

// A time trial's run played again without drawing: the player's truck after each world frame, for
// its ghost. False with the reason when the run does not play as recorded. The random generator is
// left as it was.
bool GhostTrackOf(const game::TReplay& run, game::TGhostTrack& track, std::string& error);

// The race's dump as the headless runner writes it (DumpRaceState with no screen values).
std::string RaceStateJson(const game::TRace& race);

// Plays a replay on the form's screen, in place of its screens: the race as the race screen draws
// it, frame by frame at the game's pace, then the last picture with the outcome until Esc, Enter or
// the window's close.
class TReplayViewer {
 public:
  TReplayViewer(TForm1& form, game::TReplay replay);
  ~TReplayViewer();
  TReplayViewer(const TReplayViewer&) = delete;
  TReplayViewer& operator=(const TReplayViewer&) = delete;

  // After the form's FormCreate (instead of FormShow): loads the race pictures and starts.
  void Start();
  bool Over() const { return over_; }
  const game::TReplayPlayer& Player() const { return *player_; }
  // The observable state: the race and how the replay went.
  void Dump(JsonWriter& json) const;

 private:
  void Frame();
  void Draw();

  TForm1& form_;
  game::TReplay replay_;
  std::unique_ptr<game::TReplayPlayer> player_;
  bool over_ = false;
  bool leave_ = false;
};

}  // namespace app
