#include "race/RaceBuild.h"

#include <algorithm>
#include <cmath>

#include "race/Race.h"
#include "world/RoadGeometry.h"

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
    race.CheckpointDistance[i] = race.CheckpointDistance[i - 1] + std::hypot(b.X - a.X, b.Y - a.Y) / kDistanceUnit;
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
