#pragma once
// Race control as far as it is logic: starting and clearing a race, one update of the race world,
// the start signal, putting the player's truck back on the road, the restart after a wreck, and
// the results screen's count. The form's race screens call these and draw around them.

#include <cstdint>

namespace game {

class TRace;
class TPlayer;

// The frames of the start sequence: the red and yellow lamps light at 50 and 150, the start
// signal comes at 250, the lamps and the start arrows are gone at 300.
constexpr int32_t kFirstLampFrame = 50;
constexpr int32_t kSecondLampFrame = 150;
constexpr int32_t kStartSignalFrame = 250;
constexpr int32_t kStartOverFrame = 300;
// A restart sets the race's frame counter past the start sequence so that it never runs again.
constexpr int32_t kAfterStartFrame = 301;
// Frames from the finish to the results, and from a wreck to the restart.
constexpr int32_t kFinishRunOnFrames = 150;
constexpr int32_t kWreckFrames = 200;
// Beyond these the race frame warns of, and then ends, driving the wrong way.
constexpr double kWrongWayWarning = -300;
constexpr double kWrongWayLimit = -1000;

// A new race: the finishers table emptied, this frame's movement cleared, the race built, the
// player's truck whole, the start arrows on the grid.
void BeginRace(TRace& race);
// The race's end: every race sprite killed and freed (the mouse pointer stays), the references
// forgotten, the health bar's picture whole again for the next race.
void ClearRace(TRace& race);

// One update of every sprite, then what the update pass must not make during itself: the smoke
// the trucks asked for and the next road piece.
void UpdateRaceWorld(TRace& race);
// Makes the smoke puffs the trucks asked for since the last call.
void MakePendingSmoke(TRace& race);

// The start sequence's logic for the race frame counter f (sounds, opponents held on the grid,
// the start signal, the arrows fading and going). Returns the counter for the next frame.
int32_t StepStartSequence(TRace& race, int32_t f);
// The driver's horn sounds when its control was let go (the release is taken).
void SoundHorn(TRace& race, int32_t driver = 0);
// After the finish: counts the run-on's frames; true (and the clock stopped) when they are over.
bool CountFinishRunOn(TRace& race);

// How a running race's frame ended.
enum class TRaceStep : uint8_t { Racing, RunOnOver };
// A running race's own frame, fed the drivers' input of the frame: the objects' pass, the start
// sequence on its counter startFrame, the checkpoints following the scroll, the run-on after the
// finish. The race screen runs the same: it frees the dead sprites and draws the previous frame's
// state first, and after the step its keys, KeepPlayerOnRoad and the wreck.
TRaceStep StepRace(TRace& race, int32_t& startFrame);

// The player's truck, far off the wrong way, is set back facing up the road at the checkpoint
// before the one it was heading for (at least the first), protected for a while.
void PutPlayerBackOnRoad(TRace& race, int32_t driver = 0);
// Puts the player's truck back on the road when it has gone past the wrong-way limit.
void KeepPlayerOnRoad(TRace& race, int32_t driver = 0);

// The player's truck is wrecked: out of control, its health bar down to a sliver, and its explosion
// made where the truck is drawn.
void WreckPlayerTruck(TRace& race);

// The checkpoint nearest to (x, y), the lower number on a tie; 0 without checkpoints.
int32_t NearestCheckpoint(const TRace& race, double x, double y);
// After a wreck with a life to spare: the truck restarts whole, two checkpoints behind the one
// nearest to it (never before checkpoint 1), protected for a while; a life is used. Returns the
// restart checkpoint.
int32_t RestartAfterWreck(TRace& race, int32_t driver = 0);

// --- A race for two players on one screen ---
// How far (pixels up the road) a truck may fall behind the leading one. The road is made ahead of
// the leader and kept for the trailing truck; a truck further behind is put back near the leader,
// so neither view ever shows ground without road.
constexpr double kTrailLimit = 2400;
// Frames a wrecked truck burns before it restarts, as in a career race.
constexpr int32_t kTwoPlayerWreckFrames = kWreckFrames;

// The truck leading the race: the one furthest up the road of those still in it (null when none).
TPlayer* LeadingTruck(const TRace& race);
// Sets the race's keep and stream shifts for the trucks' places (see TRace::KeepBelowShift).
void SpreadRoadForTrucks(TRace& race);
// A trailing truck is put back on the road near the leader as the wrong-way rule puts a truck
// back: one checkpoint behind the leader's nearest, facing up the road, standing, blinking.
void PutBackNearLeader(TRace& race, TPlayer& trailing, const TPlayer& leader);
// A player who lost the last life is out: the truck is hidden and touches nothing; the world now
// moves around the other truck, and with no player left racing the race is over.
void TakeOutOfRace(TRace& race, TPlayer& player);
// One frame of a race for two, fed both drivers' input: the road spread for both trucks, the race's
// own step, the horns, then for each truck its wreck (the explosion, the frames, the restart or
// the end of its race), the wrong-way rule and the trailing rule.
TRaceStep StepTwoPlayerRace(TRace& race, int32_t& startFrame);

// The results screen's values when it opens: the bonus scaled by the place, the count ahead.
void OpenResults(TRace& race);
// What one frame of the results screen did.
struct TResultsFrame {
  int32_t ResultsStep = 0;   // result lines shown (0..4)
  bool ButtonShown = false;  // the count is done and the next-race button shows
  bool Unlocked = false;     // an unlock stage was applied in this frame
};
// One frame of the results screen with its frame counter (advanced here): the lines appear 70
// frames apart, the bonus goes into the score a point a frame from frame 351, and 101 frames after
// the count the button shows and the unlock check runs (again every frame until the player leaves).
TResultsFrame StepResults(TRace& race, int32_t& frame, int32_t resultsStep);
// The player skips the count: every line shows, the rest of the bonus goes into the score at once
// (the score the count would have reached), and the button shows in this step with the unlock check.
TResultsFrame SkipResults(TRace& race, int32_t& frame);

}  // namespace game
