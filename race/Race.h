#pragma once
// The race context: everything a race shares between the objects it is made of.
//
// Design. The main form owns one TRace for the whole run and hands every race object a reference
// to it; the race keeps nothing in globals of its own, so several races can live in one process
// (tests do that). The one shared thing is the engine's random generator: races built one after
// the other draw from it in turn.
// TRace holds
//   - plain pointers to the form's engine components (sprite manager, the two image lists, the
//     sound component, the race clock's timer); the form owns them and sets these pointers once;
//   - the race's phase and each driver's controls for the frame, which the screen running the race
//     fills in before the race's objects update (from keys, a pad or a recording): the race never
//     looks at keys or at the screens themselves;
//   - the catalogues and progress values (they live as long as the form);
//   - the career values, the running race's clock and results, and the finishers table;
//   - the world's movement of the current frame (ScrollX/ScrollY/PushX/PushY, written by the
//     player's truck, added by every world object to its own position);
//   - the road (plan, build cursor, newest piece, checkpoints and their distances) and the trucks
//     (player, opponents, progress values).
// Sprites belong to the sprite manager; the pointers held here never own them. LeaveRace (race
// control) kills the race's sprites and clears these pointers.
//
// Race sprites derive from TRaceSprite (world/RaceSprite.h), which keeps a reference to this
// context; the objects lying on the ground (pieces, tiles, decorations, walls, bonuses, the finish
// line) derive from TWorldSprite, the set ShiftWorld moves. They are made through the manager:
// race.OmegaSprite1->Make<TRoadPart>(race, x, y, kind, withBonus).
//
// race/ and world/ are one layer and one library (kartova_game): world objects include this header
// and the truck headers, and the race building includes the world objects. Keep the references
// between them plain fields.

#include "race/Catalogues.h"
#include "race/RoadPlan.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class TOmegaSprite;
class TOmegaImageList;
class TImageListItem;
class TOmegaSound3D;
class TGameTimer;
}  // namespace engine

namespace game {

class TPlayer;
class TEnemyCar;
class TRoadPart;
class TBegArrows;

// What the race is doing as a whole: its objects behave by this, not by the screen shown.
enum class TRacePhase : uint8_t {
  Running,   // the race runs (start sequence included)
  Paused,    // the pause or the in-race menu holds it
  Wrecked,   // the player's truck is wrecked: the opponents drive on
  Finished,  // the results or the end of the game show; the race's objects still draw
};

// A driver's controls.
enum class TControl : uint8_t { Accelerate, Brake, Left, Right, Handbrake, Horn };
constexpr int32_t kControlCount = 6;

// One driver's controls for a frame: which are held, and which were let go since the driver last
// took them. A release the truck acts on is taken: the control then reads as let go until it is
// pressed again, and Taken tells the input's source which releases were used.
struct TDriverInput {
  uint8_t Held = 0;
  uint8_t Released = 0;
  uint8_t Taken = 0;

  static constexpr uint8_t Bit(TControl c) { return static_cast<uint8_t>(1u << static_cast<uint8_t>(c)); }
  bool IsHeld(TControl c) const { return (Held & Bit(c)) != 0; }
  bool WasReleased(TControl c) const { return (Released & Bit(c)) != 0; }
  void Set(TControl c, bool held, bool released) {
    Held = static_cast<uint8_t>(held ? Held | Bit(c) : Held & ~Bit(c));
    Released = static_cast<uint8_t>(released ? Released | Bit(c) : Released & ~Bit(c));
  }
  // True (and the release taken) when the control was let go since it was last taken.
  bool TakeRelease(TControl c) {
    if (!WasReleased(c)) return false;
    Released = static_cast<uint8_t>(Released & ~Bit(c));
    Held = static_cast<uint8_t>(Held & ~Bit(c));
    Taken = static_cast<uint8_t>(Taken | Bit(c));
    return true;
  }
};

// Drivers a race can take input for (the player's truck is driver 0; in a race for two the second
// player's truck is driver 1).
constexpr int32_t kMaxDrivers = 2;

constexpr int32_t kEnemySlots = 11;
// Bonuses and walls keep one contact flag per opponent slot.
constexpr int32_t kHitFlagSlots = 18;
constexpr int32_t kGridSlots = 21;
constexpr int32_t kFinisherSlots = 8;
// Checkpoints run on beyond the road's end.
constexpr int32_t kExtraCheckpoints = 8;
constexpr int32_t kMaxCheckpoints = kMaxPieceTotal + kExtraCheckpoints;  // 279

// The world's screen area in which sounds of opponents are heard: -100 < Y < 600.
constexpr double kAudibleTop = -100;
constexpr double kScreenBottom = 600;

struct TGridSlot {
  double DX = 0;
  double DY = 0;
};

struct TCheckpoint {
  double X = 0;
  double Y = 0;
  int32_t Number = 0;  // equal to its index
};

// A smoke puff a truck asked for during the sprites' update pass; it is made after the pass.
struct TPendingPuff {
  double X = 0;  // centre
  double Y = 0;
  bool UseMenuImages = false;
};

// An opponent's crossing of the finish line: its slot in Enemies and the race time at that moment.
struct TFinisher {
  int32_t Slot = 0;
  int32_t Hundredths = 0;
  int32_t Seconds = 0;
  int32_t Minutes = 0;
};

// The second player's side of a race for two. The first player's lives, score, crash and progress
// are the race's own fields (Lives, Score, CrashPending, PlayerProgress), which a race for one uses
// as it always has.
struct TSecondSeat {
  int32_t CarType = 0;  // truck type, as Catalogues.CarIndex for the first player
  int32_t Pattern = 0;  // tile of its truck picture, as TruckPattern
  int32_t Lives = 3;
  int32_t Score = 0;
  bool CrashPending = false;
  double Progress = 0;
};

class TRace {
 public:
  // Fills the catalogues and the start-up progress values; availability is not marked yet.
  TRace();

  // --- Engine components (the form's; not owned) ---
  engine::TOmegaSprite* OmegaSprite1 = nullptr;
  engine::TOmegaImageList* GameImageList = nullptr;    // race pictures
  engine::TOmegaImageList* OmegaImageList1 = nullptr;  // menu pictures
  engine::TOmegaSound3D* Sound3D = nullptr;            // may stay null: the race is then silent
  engine::TGameTimer* RaceTimer = nullptr;             // the race clock's 10 ms timer; may be null

  // --- Set by the screen running the race, each frame before the objects update ---
  TRacePhase Phase = TRacePhase::Running;
  std::array<TDriverInput, kMaxDrivers> Input{};

  // --- Catalogues and progress ---
  TCatalogues Catalogues;

  // --- Career values (a new career's values; race control raises them from race to race) ---
  int32_t Level = 1;
  int32_t Lives = 3;
  int32_t Score = 0;
  int32_t ScoreAtResults = 0;
  int32_t OpponentCount = 3;
  int32_t RoadLength = 90;
  int32_t BonusBase = 500;
  int32_t CurveRunMin = 5;
  int32_t CurveRunMax = 10;
  int32_t CoinLimit = 200;
  int32_t HazardLimit = 400;
  int32_t TimeLimitMinutes = 1;
  int32_t TimeLimitSeconds = 0;
  int32_t TimeLimitHundredths = 0;
  int32_t TruckPattern = 0;  // tile of the player's truck picture for the whole career

  // --- Time trial ---
  // A run against the clock alone: no opponents, the clock counts up from 0:00:00 (and stops at
  // its last reading rather than running out), a wreck costs time but no life, the extra-time
  // bonus adds nothing, and the track's best times are left alone. The road beyond the pieces
  // built at the start draws from a stream of its own (RoadRandState), so that every run from
  // the same seed meets the same road whatever the driving drew from the shared generator.
  bool TimeTrial = false;
  uint64_t RoadRandState = 0;

  // --- The running race ---
  int32_t ClockMinutes = 0;  // counting down
  int32_t ClockSeconds = 0;
  int32_t ClockHundredths = 0;
  // Hundredths added to the clock by extra-time bonuses in this race, so that the time the player
  // took stays right when the clock has been wound forward.
  int32_t ClockBonusHundredths = 0;
  bool RaceFinished = false;
  bool CrashPending = false;
  int32_t EndFrame = 0;
  int32_t FinishPlace = 0;
  int32_t FinishMinutes = 0;  // the clock at the player's finish
  int32_t FinishSeconds = 0;
  int32_t FinishHundredths = 0;
  // The time the player took, from the start to the finish line (set with the finish).
  TRaceTime PlayerTime{};
  std::array<TFinisher, kFinisherSlots + 1> Finishers{};  // slots 1..8
  int32_t NextFinishSlot = 1;
  int32_t RaceBonus = 0;
  TBegArrows* StartArrows = nullptr;

  // --- This frame's world movement (the player's truck writes it) ---
  double ScrollX = 0;
  double ScrollY = 0;
  double PushX = 0;
  double PushY = 0;
  double LastPushX = 0;  // the push of the previous frame (background tiles use it)
  double LastPushY = 0;
  // Sprites made during the update pass go into the list before the running truck and would have
  // it (and its neighbours) updated twice in that frame; the trucks leave their smoke here instead.
  std::vector<TPendingPuff> PendingSmoke;
  // The world moves around one truck (the first player's, or the second's once the first is out).
  // In a race for two the other truck may be far ahead or behind it: the road is then kept that much
  // further down for the trailing truck (KeepBelowShift >= 0) and made that much further up for the
  // leading one (StreamAheadShift <= 0). Both stay 0 in a race for one.
  double KeepBelowShift = 0;
  double StreamAheadShift = 0;

  // --- The road ---
  TRoadPlan Road;
  int32_t PieceIndex = 0;  // next piece to build; the pieces read its ground zone while built
  double RoadCursorX = 0;  // entry X of the next piece while building
  double RoadCursorY = 0;  // bottom edge of the next piece while building
  TRoadPart* LastPiece = nullptr;
  std::array<TGridSlot, kGridSlots + 1> StartGrid{};  // slots 1..21
  int32_t CarCount = 0;
  std::array<TCheckpoint, kMaxCheckpoints + 1> Checkpoints{};  // 1..CheckpointCount
  int32_t CheckpointCount = 0;
  std::array<double, kMaxCheckpoints + 1> CheckpointDistance{};  // pixels / 10 from checkpoint 1

  // --- Trucks ---
  // 2 for a race of two players on one screen; set before BeginRace.
  int32_t PlayerCount = 1;
  TSecondSeat Second;
  TPlayer* Player = nullptr;
  TPlayer* SecondPlayer = nullptr;  // driver 1's truck in a race for two, else null
  std::array<TEnemyCar*, kEnemySlots> Enemies{};
  int32_t EnemyCount = 0;  // opponents created so far (slots 0..EnemyCount-1)
  double PlayerProgress = 0;
  std::array<double, kEnemySlots> EnemyProgress{};

  // Both player trucks (the second null in a race for one).
  std::array<TPlayer*, kMaxDrivers> PlayerTrucks() const { return {Player, SecondPlayer}; }
  // A driver's truck (null when there is none).
  TPlayer* PlayerTruck(int32_t driver) const;
  // A driver's lives, score, wreck to be answered and race distance: the race's own fields for
  // driver 0, the second seat's for driver 1.
  int32_t& LivesOf(int32_t driver) { return driver == 1 ? Second.Lives : Lives; }
  int32_t& ScoreOf(int32_t driver) { return driver == 1 ? Second.Score : Score; }
  bool& CrashPendingOf(int32_t driver) { return driver == 1 ? Second.CrashPending : CrashPending; }
  double& ProgressOf(int32_t driver) { return driver == 1 ? Second.Progress : PlayerProgress; }
  double ProgressOf(int32_t driver) const { return driver == 1 ? Second.Progress : PlayerProgress; }

  // Whether a player's truck is still racing (in the race and short of the finish line).
  bool AnyPlayerRacing() const;

  // Opponent i, or null outside 0..EnemyCount-1.
  TEnemyCar* Enemy(int32_t i) const;
  // A race picture by name (null when the list or the picture is missing).
  engine::TImageListItem* RaceImage(const char* name) const;
  engine::TImageListItem* MenuImage(const char* name) const;
  // Plays an effect by name; nothing when there is no sound component or no such sound.
  void PlaySound(const char* name) const;
  bool SoundPlaying(const char* name) const;
  // Starts or stops the race clock's timer, when there is one.
  void SetRaceTimer(bool enabled) const;

  // The time the player has taken so far: time limit plus bonus time minus the clock.
  TRaceTime ElapsedTime() const;
  TRaceTime ClockTime() const { return {ClockMinutes, ClockSeconds, ClockHundredths}; }
  // The results screen's unlock check: the gain is the race bonus counted into the score since the
  // screen opened (Score - ScoreAtResults). Applies at most one stage per call.
  bool RunUnlockCheck();
  // The results screen's best-time update for the selected track: the player's race time, when the
  // player crossed the finish line (a race ended by the Enter key records nothing).
  void RecordBestTime();
  // Forgets the race's sprites (the race's clean-up kills them): player, opponents, newest piece,
  // start arrows.
  void ForgetRaceSprites();
  // Checkpoint k when 1 <= k <= CheckpointCount, else null.
  const TCheckpoint* Checkpoint(int32_t k) const;
};

}  // namespace game
