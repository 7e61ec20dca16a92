#pragma once
// Plays a recorded race or career again on a race context: each game frame does to the race what
// the screens did in that frame of the recording (the race screen's frame, a frame over the wreck,
// the pause, the in-race menu, the results), so that the race ends exactly as it did.
//
// What follows from the race itself (the start lights, a wreck and the restart after it, the
// finish's run-on and the results, the clock running out, game over) the player works out on its
// own; the recording only says what the player and the screens decided. Where the recording and
// the race disagree (a step recorded where the race was paused, a race frame missing, a next race
// that does not start from what the last one left) the replay fails with a reason: a replay that
// was changed in any way cannot pass for the race it claims to be.
//
// Between the races of a career the player counts the bonus into the score and raises the
// difficulty as the results screen and the next race do, and checks that the next race starts
// from those values and from the random state the last race left.

#include "race/Replay.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class TGameTimer;
}

namespace game {

// What the screens would show at this point of the replay.
enum class TReplayScreen : uint8_t {
  Race,       // the race runs
  Wreck,      // the player's truck is wrecked, the opponents drive on
  Held,       // the pause or the in-race menu holds the race
  Suspended,  // the question whether to leave the game covers it
  Results,    // the race is finished: the results
  GameOver,   // the last life went (its one update is due in this frame)
  Over,       // the replay's race is over: game over, the clock ran out, or the player left
};

class TReplayPlayer {
 public:
  // race: a race context with its sprite manager and image lists; raceClock: the race clock, a game
  // timer served by the frame timer whose frames call Frame(). The player takes over the race's
  // timer and the clock's OnTimer.
  TReplayPlayer(TRace& race, engine::TGameTimer& raceClock);
  TReplayPlayer(const TReplayPlayer&) = delete;
  TReplayPlayer& operator=(const TReplayPlayer&) = delete;

  // Builds the first race. False (and Error()) when the replay holds no race or does not start as
  // it claims (a career's first race from anything but a new career's values).
  bool Begin(const TReplay& replay);
  // One game frame, called as the frame timer's frame (after the race clock's ticks of the frame).
  // False once the replay is over or has failed.
  bool Frame();
  // The race clock's tick.
  void ClockTick();

  bool Done() const { return done_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  TReplayScreen Screen() const { return screen_; }
  // The race's own frame counter (the start lights read it) and its number in the replay (0..).
  int32_t StartFrame() const { return slide_; }
  size_t RaceIndex() const { return raceIndex_; }
  // Frames played in the current race.
  int64_t RaceFrame() const { return frame_; }
  // Frames in which the race's world ran (race and wreck frames), every race counted.
  int64_t WorldSteps() const { return worldSteps_; }
  // The career ended (game over or the clock) in the replay's last race.
  bool CareerOver() const { return careerOver_; }
  TRace& Race() { return race_; }

 private:
  bool BeginRace(const TReplayStart& start);
  // Does what the recording says happened in the current frame.
  void RunEvents();
  // After the current race's last event: the next race, or the end.
  void EndOfRace();
  // The race ended with its results: the bonus goes into the score, as the results screen counts it.
  void CountResults();
  void NextRace();
  void RaceStep(const TReplayEvent& e);
  void WreckStep(const TReplayEvent& e);
  void OpenResults();
  void Wreck();
  void Hold(bool menu);
  void Resume();
  void Fail(const std::string& why);
  // The next event when it belongs to this frame and is of this kind: taken.
  bool TakeNext(TReplayEventKind kind);
  bool Live() const;

  TRace& race_;
  engine::TGameTimer& clock_;
  const TReplay* replay_ = nullptr;
  size_t raceIndex_ = 0;
  size_t next_ = 0;  // the next event of the current race
  int64_t frame_ = 0;
  int64_t worldSteps_ = 0;
  int32_t slide_ = 0;  // the race screens' frame counter: the start sequence, the wreck, the results
  TReplayScreen screen_ = TReplayScreen::Race;
  // The race or the wreck that the pause or the menu holds, and whether the clock ran there.
  TReplayScreen heldScreen_ = TReplayScreen::Race;
  bool heldClock_ = false;
  // What the exit question covers.
  TReplayScreen suspendedScreen_ = TReplayScreen::Race;
  TRacePhase suspendedPhase_ = TRacePhase::Running;
  bool suspendedClock_ = false;
  // The clock ran out: the input of the world's last update, recorded before the tick that ends it.
  std::optional<TDriverInput> timeUpInput_;
  bool steppedThisFrame_ = false;
  bool careerOver_ = false;
  bool done_ = false;
  std::string error_;
};

}  // namespace game
