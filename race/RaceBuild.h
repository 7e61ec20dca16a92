#pragma once
// Building a race: the start grid, the road's first pieces, the checkpoints along the road and the
// finish line; and keeping the road and checkpoints going while the race runs.

#include "world/Geometry.h"

#include <cstdint>

namespace game {

class TRace;

// The road's lead-in: straights from three pieces below the grid to ten pieces above it.
constexpr int32_t kLeadInFirst = -3;
constexpr int32_t kLeadInLast = 10;
// Generated pieces built with the race; the rest stream in while racing.
constexpr int32_t kFirstBuiltPieces = 6;
// The last pieces of the road never carry a bonus.
constexpr int32_t kPiecesWithoutBonusAtEnd = 12;

// Two staggered columns, slot 1 in front: odd slots (-70, 100 i), even slots (+70, 100 i + 40).
void BuildStartGrid(TRace& race);
// The grid origin (X0, Y0) for the race's CarCount: the rearmost slot, the player's, comes to
// (400, 460) with its truck's centre.
TPoint StartGridOrigin(const TRace& race);

// The whole race set-up, in order: HUD, grid, clock, player, grid marks, opponents, road plan,
// lead-in, checkpoints, finish line, start line, first pieces, needle and lamp, distances.
void BuildRace(TRace& race);

// Checkpoint k is the middle of generated piece k - 1; eight more continue straight beyond the
// road's end. Starts from the road cursor (the bottom of piece 0).
void BuildCheckpoints(TRace& race);
// Where the finish line's centre goes: the bottom edge of piece PieceTotal - 7, on the straight tail.
TPoint FinishLinePoint(const TRace& race);
void PlaceFinishLine(TRace& race);
// Distance along the road from checkpoint 1, in pixels / 10.
void MeasureCheckpoints(TRace& race);

// Appends at most one piece per frame once the newest piece's top edge has come down to 300
// pixels above the screen; never beyond PieceTotal. Runs in the race and wreck states only.
// The race's frame calls it right after UpdateAll (UpdateRaceWorld). Called inside the pass (from
// the player's update), the new piece's sprites would go in before the pass's position, so the
// player's truck, the opponents and the dozen sprites just before them would be updated a second
// time in that frame (the sprite manager's rule) and move twice.
void StreamRoad(TRace& race);
// Moves every checkpoint by this frame's scroll and push.
void ScrollCheckpoints(TRace& race);
// Moves every opponent, checkpoint and world sprite (road pieces, tiles, decorations, walls,
// bonuses, the finish line) by (dx, dy).
void ShiftWorld(TRace& race, double dx, double dy);

}  // namespace game
