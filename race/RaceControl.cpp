#include "race/RaceControl.h"

#include "engine/OmegaSprite.h"
#include "engine/Random.h"
#include "race/Career.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/Race.h"
#include "race/RaceBuild.h"
#include "world/Bar.h"
#include "world/BegArrows.h"
#include "world/CarTen.h"
#include "world/Dim.h"
#include "world/Explose.h"
#include "world/RadarCar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

constexpr double kStartArrowsX = 397;
constexpr double kStartArrowsY = 423;
constexpr int32_t kStartArrowsKind = 0;
constexpr int32_t kArrowsFadeStep = 5;
constexpr int32_t kFullHealth = 100;
constexpr double kHeadingUp = -90;
// A wrecked truck restarts this many checkpoints behind the nearest one.
constexpr int32_t kRestartBack = 2;
// Sprites the race's end leaves alone at first: the mouse pointer, and the health bar and the
// player's truck, which go last.
constexpr const char* kSparedNames[] = {"cursor", "gp", "healthbar", "player"};

// The wreck: the explosion sits where the player's truck is drawn, above the dashboard's level.
constexpr double kWreckX = 396;
constexpr double kWreckY = 430;
constexpr int32_t kWreckExplosionKind = 0;
constexpr int32_t kWreckHealth = 1;

// Results screen.
constexpr int32_t kLineInterval = 70;
constexpr int32_t kResultLines = 4;
constexpr int32_t kCountStartFrame = 350;
constexpr int32_t kCounting = 1000;      // EndFrame above this: the bonus is being counted
constexpr int32_t kCountPending = 2000;  // EndFrame when the screen opens
constexpr int32_t kButtonDelay = 101;

// A trial road's own stream starts from the race's seed, set apart from the driving's stream.
constexpr uint64_t kRoadStreamSalt = 0x9E3779B97F4A7C15ULL;

// Moves a player's truck so that checkpoint k comes to its top-left corner: the world moves when it
// moves around that truck, else the truck itself.
void BringCheckpointToPlayer(TRace& race, TPlayer* player, int32_t k) {
  const TCheckpoint* c = race.Checkpoint(k);
  if (!c || !player) return;
  if (!player->MovesWorld) {
    player->SetX(static_cast<float>(c->X));
    player->SetY(static_cast<float>(c->Y));
    player->UpdateCorners();
    // Put there, not driven there: the next picture must not sweep it across.
    player->ResetMotion();
    if (player->Shadow) player->Shadow->ResetMotion();
    return;
  }
  ShiftWorld(race, player->X() - c->X, player->Y() - c->Y);
  // The world was put there, not driven there: the next picture must not sweep it across.
  if (race.OmegaSprite1) race.OmegaSprite1->ResetMotion();
}

}  // namespace

void BeginRace(TRace& race) {
  race.NextFinishSlot = 1;
  for (int32_t i = 1; i <= kFinisherSlots; ++i) race.Finishers[i] = TFinisher{};
  // Nothing of the last race's final frame may carry over into the first frame of this one.
  race.ScrollX = race.ScrollY = 0;
  race.PushX = race.PushY = 0;
  race.LastPushX = race.LastPushY = 0;
  race.PlayerProgress = 0;
  race.EnemyProgress.fill(0);
  race.PendingSmoke.clear();
  if (race.TimeTrial) race.RoadRandState = engine::RandState() ^ kRoadStreamSalt;
  BuildRace(race);
  if (race.Player) race.Player->Health = kFullHealth;
  race.CrashPending = false;
  if (race.OmegaSprite1) {
    race.StartArrows =
        race.OmegaSprite1->Make<TBegArrows>(race, kStartArrowsX, kStartArrowsY, kStartArrowsKind);
  }
}

void ClearRace(TRace& race) {
  engine::TOmegaSprite* sprites = race.OmegaSprite1;
  if (sprites) {
    TPlayer* player = race.Player;
    TBar* bar = player ? player->HealthBar : nullptr;
    if (bar) bar->RestoreFullWidth();
    for (int32_t i = 0; i < sprites->Count(); ++i) {
      engine::TSprite* sprite = sprites->Items(i);
      const std::string& name = sprite->Name();
      if (std::none_of(std::begin(kSparedNames), std::end(kSparedNames),
                       [&](const char* n) { return name == n; })) {
        sprite->Kill();
      }
    }
    if (bar) bar->Kill();
    if (player) player->Kill();
    sprites->FreeDead();
  }
  race.ForgetRaceSprites();
  race.PendingSmoke.clear();
}

void MakePendingSmoke(TRace& race) {
  if (race.OmegaSprite1) {
    for (const TPendingPuff& puff : race.PendingSmoke) {
      race.OmegaSprite1->Make<TDim>(race, puff.X, puff.Y, puff.UseMenuImages);
    }
  }
  race.PendingSmoke.clear();
}

void UpdateRaceWorld(TRace& race) {
  if (!race.OmegaSprite1) return;
  race.OmegaSprite1->UpdateAll(0);
  MakePendingSmoke(race);
  // Made during the pass (from the player's update), a new piece with its tiles, walls and
  // decorations would go into the list before the trucks and have them updated twice.
  StreamRoad(race);
}

void SoundHorn(TRace& race, int32_t driver) {
  if (race.Input[static_cast<size_t>(driver)].TakeRelease(TControl::Horn)) race.PlaySound("horn");
}

bool CountFinishRunOn(TRace& race) {
  if (!race.RaceFinished) return false;
  if (race.EndFrame == kFinishRunOnFrames) {
    race.SetRaceTimer(false);
    return true;
  }
  ++race.EndFrame;
  return false;
}

TRaceStep StepRace(TRace& race, int32_t& startFrame) {
  UpdateRaceWorld(race);
  startFrame = StepStartSequence(race, startFrame);
  ScrollCheckpoints(race);
  return CountFinishRunOn(race) ? TRaceStep::RunOnOver : TRaceStep::Racing;
}

int32_t StepStartSequence(TRace& race, int32_t f) {
  if (f == kFirstLampFrame || f == kSecondLampFrame) race.PlaySound("svet1");
  if (f == kStartSignalFrame) race.PlaySound("svet2");
  if (f >= kStartSignalFrame && f < kStartOverFrame && race.StartArrows) {
    race.StartArrows->SetAlpha(race.StartArrows->Alpha() - kArrowsFadeStep);
  }
  if (f < kStartSignalFrame) {
    for (int32_t i = 0; i < race.EnemyCount; ++i) {
      if (TEnemyCar* enemy = race.Enemy(i)) enemy->Speed = 0;
    }
  }
  if (f == kStartSignalFrame) {
    for (TPlayer* player : race.PlayerTrucks()) {
      if (player) player->ControlEnabled = true;
    }
    race.SetRaceTimer(true);
    for (int32_t i = 0; i < race.EnemyCount; ++i) {
      if (TEnemyCar* enemy = race.Enemy(i)) enemy->Driving = true;
    }
  }
  if (f == kStartOverFrame) {
    if (race.StartArrows) race.StartArrows->Kill();
    race.StartArrows = nullptr;
    if (race.OmegaSprite1) race.OmegaSprite1->FreeDead();
  }
  return f >= 0 && f < kAfterStartFrame ? f + 1 : f;
}

void KeepPlayerOnRoad(TRace& race, int32_t driver) {
  const TPlayer* player = race.PlayerTruck(driver);
  if (player && player->WrongWay < kWrongWayLimit) PutPlayerBackOnRoad(race, driver);
}

void PutPlayerBackOnRoad(TRace& race, int32_t driver) {
  TPlayer* player = race.PlayerTruck(driver);
  if (!player) return;
  player->BodyAngle = player->MoveAngle = kHeadingUp;
  player->Speed = 0;
  player->NextCheckpoint = std::max(1, player->NextCheckpoint - 1);
  BringCheckpointToPlayer(race, player, player->NextCheckpoint);
  race.CrashPendingOf(driver) = false;
  player->ControlEnabled = true;
  player->StartBlinking();
  player->WrongWay = 0;
}

void WreckPlayerTruck(TRace& race) {
  if (race.Player) {
    race.Player->ControlEnabled = false;
    race.Player->Health = kWreckHealth;
  }
  if (race.OmegaSprite1) {
    race.OmegaSprite1->Make<TExplose>(race, kWreckX, kWreckY, kWreckExplosionKind, TExplose::kPlayerOwner);
  }
}

int32_t NearestCheckpoint(const TRace& race, double x, double y) {
  int32_t nearest = 0;
  double best = 0;
  const int32_t count = std::min(race.CheckpointCount, kMaxCheckpoints);
  for (int32_t k = 1; k <= count; ++k) {
    const double d = std::hypot(race.Checkpoints[k].X - x, race.Checkpoints[k].Y - y);
    if (nearest == 0 || d < best) {
      nearest = k;
      best = d;
    }
  }
  return nearest;
}

int32_t RestartAfterWreck(TRace& race, int32_t driver) {
  TPlayer* player = race.PlayerTruck(driver);
  if (!player) return 0;
  const int32_t nearest = NearestCheckpoint(race, player->X(), player->Y());
  const int32_t restart = std::max(nearest, 1 + kRestartBack) - kRestartBack;
  player->BodyAngle = player->MoveAngle = kHeadingUp;
  player->Speed = 0;
  player->Health = kFullHealth;
  BringCheckpointToPlayer(race, player, restart);
  // A time trial's wreck costs time, not a life.
  if (!race.TimeTrial) --race.LivesOf(driver);
  race.CrashPendingOf(driver) = false;
  player->ControlEnabled = true;
  player->StartBlinking();
  // A pause taken during the wreck stops the clock, and nothing else would start it again for the
  // rest of the race.
  if (!race.RaceFinished) race.SetRaceTimer(true);
  return restart;
}

void OpenResults(TRace& race) {
  race.RaceBonus = BonusForPlace(race.RaceBonus, race.FinishPlace);
  race.EndFrame = kCountPending;
  race.ScoreAtResults = race.Score;
}

TResultsFrame StepResults(TRace& race, int32_t& frame, int32_t resultsStep) {
  TResultsFrame r;
  r.ResultsStep = resultsStep;
  for (int32_t line = 1; line <= kResultLines; ++line) {
    if (frame == kLineInterval * line) r.ResultsStep = line;
  }
  if (frame > kCountStartFrame && race.EndFrame > kCounting) {
    if (race.RaceBonus > 0) {
      ++race.Score;
      --race.RaceBonus;
    } else {
      race.EndFrame = 0;
    }
  }
  if (race.EndFrame >= 0 && race.EndFrame < kButtonDelay) {
    ++race.EndFrame;
  } else if (race.EndFrame == kButtonDelay) {
    r.ButtonShown = true;
    r.Unlocked = race.RunUnlockCheck();
  }
  ++frame;
  return r;
}

TResultsFrame SkipResults(TRace& race, int32_t& frame) {
  // Whatever is left of the bonus goes in at once: the same score as the count would reach.
  if (race.EndFrame > kCounting || race.EndFrame < kButtonDelay) {
    race.Score += race.RaceBonus;
    race.RaceBonus = 0;
    race.EndFrame = kButtonDelay;
  }
  frame = std::max(frame, kCountStartFrame + 1);
  TResultsFrame r = StepResults(race, frame, kResultLines);
  r.ResultsStep = kResultLines;
  return r;
}

// --- A race for two ---

namespace {

// The truck the world moves around (null when none is left).
TPlayer* WorldTruck(const TRace& race) {
  for (TPlayer* player : race.PlayerTrucks()) {
    if (player && player->MovesWorld) return player;
  }
  return nullptr;
}

void StartWreck(TRace& race, TPlayer& player) {
  race.CrashPendingOf(player.Driver) = false;
  player.ControlEnabled = false;
  player.Health = kWreckHealth;
  player.WreckFrame = 0;
  if (!race.OmegaSprite1) return;
  if (player.MovesWorld) {
    race.OmegaSprite1->Make<TExplose>(race, kWreckX, kWreckY, kWreckExplosionKind, TExplose::kPlayerOwner);
  } else {
    const TPoint c = player.CornerCentre();
    race.OmegaSprite1->Make<TExplose>(race, c.X, c.Y, kWreckExplosionKind, TExplose::OwnerOf(player));
  }
}

// The wreck's frames; at their end the restart, or the player is out with the last life.
void RunWreck(TRace& race, TPlayer& player) {
  if (player.WreckFrame < 0) {
    if (race.CrashPendingOf(player.Driver)) StartWreck(race, player);
    return;
  }
  if (++player.WreckFrame < kTwoPlayerWreckFrames) return;
  player.WreckFrame = -1;
  if (race.LivesOf(player.Driver) < 2) {
    race.LivesOf(player.Driver) = 0;
    TakeOutOfRace(race, player);
  } else {
    RestartAfterWreck(race, player.Driver);
  }
}

}  // namespace

TPlayer* LeadingTruck(const TRace& race) {
  TPlayer* leader = nullptr;
  for (TPlayer* player : race.PlayerTrucks()) {
    if (!player || player->Out) continue;
    if (!leader || player->CentreY() < leader->CentreY()) leader = player;
  }
  return leader;
}

void SpreadRoadForTrucks(TRace& race) {
  race.KeepBelowShift = 0;
  race.StreamAheadShift = 0;
  const TPlayer* anchor = WorldTruck(race);
  if (!anchor) return;
  for (const TPlayer* player : race.PlayerTrucks()) {
    if (!player || player->Out) continue;
    const double below = player->Y() - anchor->Y();
    race.KeepBelowShift = std::max(race.KeepBelowShift, below);
    race.StreamAheadShift = std::min(race.StreamAheadShift, below);
  }
}

void PutBackNearLeader(TRace& race, TPlayer& trailing, const TPlayer& leader) {
  const int32_t nearest = NearestCheckpoint(race, leader.CentreX(), leader.CentreY());
  const int32_t k = std::max(1, nearest - 1);
  trailing.BodyAngle = trailing.MoveAngle = kHeadingUp;
  trailing.Speed = 0;
  trailing.Propulsion = 0;
  trailing.Spinning = false;
  trailing.SetPivot(0.5f, TCar::kDrivingPivotY);
  trailing.Angle = static_cast<float>(kHeadingUp - 90);
  trailing.NextCheckpoint = std::min(std::max(1, race.CheckpointCount), k + 1);
  BringCheckpointToPlayer(race, &trailing, k);
  trailing.WrongWay = 0;
  trailing.StartBlinking();
}

void TakeOutOfRace(TRace& race, TPlayer& player) {
  player.Out = true;
  player.ControlEnabled = false;
  player.Speed = 0;
  player.Propulsion = 0;
  player.Visible = false;
  if (player.Shadow) player.Shadow->Visible = false;
  if (player.RadarMarker) player.RadarMarker->Visible = false;
  race.CrashPendingOf(player.Driver) = false;
  if (player.MovesWorld) {
    player.MovesWorld = false;
    TPlayer* other = nullptr;
    for (TPlayer* p : race.PlayerTrucks()) {
      if (p && p != &player && !p->Out) other = p;
    }
    race.ScrollX = race.ScrollY = 0;
    race.PushX = race.PushY = 0;
    if (other) {
      // The world now moves around the other truck, brought to the spot the world's truck keeps.
      const float spotX = player.X();
      const float spotY = player.Y();
      const double dx = spotX - other->X();
      const double dy = spotY - other->Y();
      other->MovesWorld = true;
      ShiftWorld(race, dx, dy);  // the out truck, no longer the world's, moves with it
      other->SetX(spotX);
      other->SetY(spotY);
      other->UpdateCorners();
      if (race.OmegaSprite1) race.OmegaSprite1->ResetMotion();
    }
  }
  if (!race.AnyPlayerRacing() && !race.RaceFinished) {
    race.RaceFinished = true;
    race.SetRaceTimer(false);
    race.EndFrame = 0;
  }
}

TRaceStep StepTwoPlayerRace(TRace& race, int32_t& startFrame) {
  SpreadRoadForTrucks(race);
  const TRaceStep step = StepRace(race, startFrame);
  for (int32_t driver = 0; driver < kMaxDrivers; ++driver) SoundHorn(race, driver);
  for (TPlayer* player : race.PlayerTrucks()) {
    if (!player || player->Out) continue;
    RunWreck(race, *player);
    if (!player->Out && player->WreckFrame < 0) KeepPlayerOnRoad(race, player->Driver);
  }
  if (const TPlayer* leader = LeadingTruck(race)) {
    for (TPlayer* player : race.PlayerTrucks()) {
      if (!player || player == leader || player->Out || player->WreckFrame >= 0) continue;
      if (player->CentreY() - leader->CentreY() > kTrailLimit) PutBackNearLeader(race, *player, *leader);
    }
  }
  return step;
}

}  // namespace game
