#include "race/RaceBuild.h"

#include "engine/OmegaSprite.h"
#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/Race.h"
#include "world/Bar.h"
#include "world/FinishLine.h"
#include "world/Panel.h"
#include "world/RadarArrow.h"
#include "world/RoadGeometry.h"
#include "world/RoadPaint.h"
#include "world/RoadPart.h"
#include "world/SpeedArrow.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr double kGridColumnOffset = 70;
constexpr double kGridRowSpacing = 100;
constexpr double kGridEvenStagger = 40;
// The player's truck centre on the screen, and the grid slot's offset from a truck's centre.
constexpr double kPlayerGridX = 400;
constexpr double kPlayerGridY = 460;
constexpr double kGridSlotToCentre = 50;
constexpr double kHalfPiece = kPieceHeight / 2;
constexpr int32_t kFinishPiecesBeyond = 9;  // pieces PieceTotal - 8 .. PieceTotal lie past the line
constexpr double kFinishLineBack = 450;
constexpr double kDistanceUnit = 10;

// The race's HUD and the player's truck on the screen.
constexpr double kSpeedometerX = 0;
constexpr double kSpeedometerY = 431;
constexpr double kRadarStripX = 746;
constexpr double kRadarStripY = 100;
constexpr double kPlayerX = 396;
constexpr double kPlayerY = 460;
constexpr double kHeadingUp = -90;
constexpr double kHealthBarX = 206;
constexpr double kHealthBarY = 581;
constexpr double kNeedleX = 683;
constexpr double kNeedleY = 463;
constexpr double kReverseLampX = 660;
constexpr double kReverseLampY = 579;
constexpr int32_t kTruckTypes = TCatalogues::kCarTypeCount;
// StreamRoad adds a piece once the newest one's top edge is this far above the screen or lower.
constexpr double kStreamAheadY = -300;

}  // namespace

void BuildStartGrid(TRace& race) {
  for (int32_t i = 1; i <= kGridSlots; ++i) {
    if (i % 2 == 1) {
      race.StartGrid[i] = {-kGridColumnOffset, kGridRowSpacing * i};
    } else {
      race.StartGrid[i] = {kGridColumnOffset, kGridRowSpacing * i + kGridEvenStagger};
    }
  }
}

TPoint StartGridOrigin(const TRace& race) {
  const int32_t slot = std::clamp(race.CarCount, 1, kGridSlots);
  const TGridSlot& g = race.StartGrid[slot];
  return {kPlayerGridX - g.DX, kPlayerGridY - (g.DY + kGridSlotToCentre)};
}

void BuildCheckpoints(TRace& race) {
  const int32_t total = std::clamp(race.Road.PieceTotal, 0, kMaxPieceTotal);
  double x = race.RoadCursorX;
  double y = race.RoadCursorY - kHalfPiece;
  for (int32_t k = 1; k <= total; ++k) {
    const double shift = RoadShift(race.Road.PieceKinds[k - 1]);
    race.Checkpoints[k] = {x + shift / 2, y, k};
    x += shift;
    y -= kPieceHeight;
  }
  for (int32_t k = total + 1; k <= total + kExtraCheckpoints; ++k) {
    race.Checkpoints[k] = {x, y, k};
    y -= kPieceHeight;
  }
  race.CheckpointCount = total + kExtraCheckpoints;
}

TPoint FinishLinePoint(const TRace& race) {
  double x = race.RoadCursorX;
  double y = race.RoadCursorY - kHalfPiece;
  const int32_t total = std::clamp(race.Road.PieceTotal, 0, kMaxPieceTotal);
  if (total >= kFinishPiecesBeyond + 1) {
    for (int32_t j = 0; j < total - kFinishPiecesBeyond; ++j) {
      y -= kPieceHeight;
      x += RoadShift(race.Road.PieceKinds[j]);
    }
  }
  return {x, y - kFinishLineBack};
}

void MeasureCheckpoints(TRace& race) {
  const int32_t count = std::min(race.CheckpointCount, kMaxCheckpoints);
  if (count < 1) return;
  race.CheckpointDistance[1] = 0;
  for (int32_t i = 2; i <= count; ++i) {
    const TCheckpoint& a = race.Checkpoints[i - 1];
    const TCheckpoint& b = race.Checkpoints[i];
    race.CheckpointDistance[i] =
        race.CheckpointDistance[i - 1] + std::hypot(b.X - a.X, b.Y - a.Y) / kDistanceUnit;
  }
}

void PlaceFinishLine(TRace& race) {
  if (!race.OmegaSprite1) return;
  const TPoint p = FinishLinePoint(race);
  race.OmegaSprite1->Make<TFinishLine>(race, p.X, p.Y, 0.0);
}

void BuildRace(TRace& race) {
  engine::TOmegaSprite* sprites = race.OmegaSprite1;
  if (!sprites) return;

  // Keep this order: among sprites of one depth it decides the order of their updates, and it is
  // the order in which the opponents, the road plan and the scenery draw their random numbers.
  // Another order would make another race of the same seed.
  // The dashboard's panels.
  sprites->Make<TPanel>(race, kSpeedometerX, kSpeedometerY, TPanel::kSpeedometer);
  sprites->Make<TPanel>(race, kRadarStripX, kRadarStripY, TPanel::kRadar);

  // The grid and the race's bonus.
  BuildStartGrid(race);
  const int32_t players = race.PlayerCount == 2 ? 2 : 1;
  race.CarCount = std::clamp(race.OpponentCount, 0, kEnemySlots) + players;
  race.CarCount = std::min(race.CarCount, kGridSlots);
  race.RaceBonus = race.BonusBase;

  // The player takes the rearmost slot, at (400, 460).
  const TPoint origin = StartGridOrigin(race);
  race.RoadCursorX = origin.X;
  race.RoadCursorY = origin.Y;
  const double x0 = origin.X;
  const double y0 = origin.Y;

  // The clock starts at the career's time limit.
  race.ClockMinutes = race.TimeLimitMinutes;
  race.ClockSeconds = race.TimeLimitSeconds;
  race.ClockHundredths = race.TimeLimitHundredths;
  race.ClockBonusHundredths = 0;

  // The player's truck and its health bar.
  const int32_t carType = std::clamp(race.Catalogues.CarIndex, 0, kTruckTypes - 1);
  race.Player = sprites->Make<TPlayer>(race, kPlayerX, kPlayerY, carType, kHeadingUp, false);
  race.Player->HealthBar = sprites->Make<TBar>(race, kHealthBarX, kHealthBarY);
  // In a race for two the second player's truck takes the slot ahead of the first's.
  race.SecondPlayer = nullptr;
  if (players == 2) {
    const TGridSlot& slot = race.StartGrid[std::max(1, race.CarCount - 1)];
    const int32_t secondType = std::clamp(race.Second.CarType, 0, kTruckTypes - 1);
    race.SecondPlayer = sprites->Make<TPlayer>(race, x0 + slot.DX, y0 + slot.DY + kGridSlotToCentre,
                                               secondType, kHeadingUp, false, 1);
  }

  // The grid marks.
  for (int32_t i = 1; i <= race.CarCount; ++i) {
    sprites->Make<TRoadPaint>(race, x0 + race.StartGrid[i].DX, y0 + race.StartGrid[i].DY, 0.0,
                              TRoadPaint::kGridMark, uint8_t{0});
  }

  // The opponents in the slots ahead of the player.
  race.EnemyCount = 0;
  race.Enemies.fill(nullptr);
  for (int32_t k = 0; k <= race.CarCount - 1 - players; ++k) {
    const TGridSlot& slot = race.StartGrid[k + 1];
    const int32_t type = engine::Random(kTruckTypes);
    race.Enemies[k] = sprites->Make<TEnemyCar>(race, x0 + slot.DX, y0 + slot.DY + kGridSlotToCentre, type, k,
                                               kHeadingUp, false, k + 1);
  }

  // The road's plan (the geometry table is fixed).
  GenerateRoad(race.Road, race.RoadLength, race.CurveRunMin, race.CurveRunMax);
  CloseRoad(race.Road);

  // The lead-in: straights under the grid and the screen below it.
  race.PieceIndex = 0;
  for (int32_t l = kLeadInFirst; l <= kLeadInLast; ++l) {
    sprites->Make<TRoadPart>(race, static_cast<float>(x0), static_cast<float>(y0 + kPieceHeight * l),
                             int32_t{kPieceStraight}, false);
  }

  // The road goes on from the top of the lead-in.
  race.RoadCursorY = y0 - kPieceHeight * (1 - kLeadInFirst);

  // The checkpoints along the plan, and the finish line near its end.
  BuildCheckpoints(race);
  PlaceFinishLine(race);

  // The start line.
  sprites->Make<TRoadPaint>(race, x0, y0, 0.0, TRoadPaint::kStartLine, uint8_t{0});

  // The first generated pieces; the rest stream in while racing.
  for (int32_t j = 0; j < kFirstBuiltPieces - 1; ++j) {
    const uint8_t kind = race.Road.PieceKinds[j];
    sprites->Make<TRoadPart>(race, static_cast<float>(race.RoadCursorX), static_cast<float>(race.RoadCursorY),
                             int32_t{kind}, false);
    race.RoadCursorY -= kPieceHeight;
    race.RoadCursorX += RoadShift(kind);
    ++race.PieceIndex;
  }
  race.LastPiece = sprites->Make<TRoadPart>(race, static_cast<float>(race.RoadCursorX),
                                            static_cast<float>(race.RoadCursorY),
                                            int32_t{race.Road.PieceKinds[kFirstBuiltPieces - 1]}, false);
  race.PieceIndex = kFirstBuiltPieces;

  // The speed needle and the reversing lamp.
  sprites->Make<TSpeedArrow>(race, kNeedleX, kNeedleY, race.Player->MaxSpeed, race.Player->ReverseLimit);
  sprites->Make<TRadarArrow>(race, kReverseLampX, kReverseLampY);

  // The distances along the road, once every checkpoint is placed.
  MeasureCheckpoints(race);
  race.RaceFinished = false;
}

void StreamRoad(TRace& race) {
  if (race.Phase != TRacePhase::Running && race.Phase != TRacePhase::Wrecked) return;
  TRoadPart* last = race.LastPiece;
  if (!last || !race.OmegaSprite1) return;
  if (last->Y() < kStreamAheadY + race.StreamAheadShift) return;
  if (race.PieceIndex > race.Road.PieceTotal || race.PieceIndex >= kPieceCapacity) return;
  const bool withBonus = race.PieceIndex < race.Road.PieceTotal - (kPiecesWithoutBonusAtEnd - 1);
  // A trial's pieces, scenery and bonuses come from the road's own stream (see TRace::TimeTrial).
  const uint64_t drivingState = engine::RandState();
  if (race.TimeTrial) engine::SetRandState(race.RoadRandState);
  race.LastPiece =
      race.OmegaSprite1->Make<TRoadPart>(race, static_cast<float>(last->X() + last->ExitOffset), last->Y(),
                                         int32_t{race.Road.PieceKinds[race.PieceIndex]}, withBonus);
  if (race.TimeTrial) {
    race.RoadRandState = engine::RandState();
    engine::SetRandState(drivingState);
  }
  ++race.PieceIndex;
}

void ShiftWorld(TRace& race, double dx, double dy) {
  for (int32_t i = 0; i < race.EnemyCount; ++i) {
    if (TEnemyCar* enemy = race.Enemy(i)) {
      enemy->SetX(static_cast<float>(enemy->X() + dx));
      enemy->SetY(static_cast<float>(enemy->Y() + dy));
    }
  }
  for (TPlayer* player : race.PlayerTrucks()) {
    if (!player || player->MovesWorld) continue;
    player->SetX(static_cast<float>(player->X() + dx));
    player->SetY(static_cast<float>(player->Y() + dy));
  }
  const int32_t count = std::min(race.CheckpointCount, kMaxCheckpoints);
  for (int32_t k = 1; k <= count; ++k) {
    race.Checkpoints[k].X += dx;
    race.Checkpoints[k].Y += dy;
  }
  if (!race.OmegaSprite1) return;
  for (int32_t i = 0; i < race.OmegaSprite1->Count(); ++i) {
    if (auto* sprite = dynamic_cast<TWorldSprite*>(race.OmegaSprite1->Items(i))) sprite->ShiftBy(dx, dy);
  }
}

void ScrollCheckpoints(TRace& race) {
  const int32_t count = std::min(race.CheckpointCount, kMaxCheckpoints);
  for (int32_t k = 1; k <= count; ++k) {
    TCheckpoint& c = race.Checkpoints[k];
    c.X += race.ScrollX;
    c.Y += race.ScrollY;
    c.X += race.PushX;
    c.Y += race.PushY;
  }
}

}  // namespace game
