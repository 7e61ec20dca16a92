#pragma once
// The picture of a race for two: two views side by side, 400 x 600 each, with a divider between
// them. Each view follows its player's truck exactly as the single view follows the player (the
// truck at the same height, the road's whole width around it) and has its own dashboard; a player
// who is out watches the other truck.
//
// How it is drawn. The world is drawn once per view from the same sprites: the sprite manager's
// world offset moves the picture so that the view's truck comes to its place, its draw area culls
// what lies outside the view, and the screen's clip columns cut the pictures crossing the view's
// edge. The race state is never copied or moved for drawing, so the two views cannot drift apart,
// and the sprites outside a view cost nothing there: a frame fills about the pixels of one full view
// (two halves) plus the dashboards. The dashboard sprites made for a race for one are left out; each
// view draws its own from the race's pictures: the left and right ends of the dashboard, the needle,
// the reversing lamp, the health bar at half width and the radar strip with every truck's marker.
// The start lights, the level's title and the divider are drawn once, over both views.

#include "world/Geometry.h"

#include <cstdint>

namespace engine {
class TOmegaScreen;
class TOmegaFont;
}  // namespace engine

namespace game {

class TRace;
class TPlayer;

constexpr int32_t kViewWidth = 400;
constexpr int32_t kViewHeight = 600;
constexpr int32_t kDividerWidth = 4;

// The truck view v follows: its player's, or the other's once its player is out (null when none).
const TPlayer* ViewTruck(const TRace& race, int32_t view);
// What the sprite manager's world offset is for view v: the view's truck comes to the place the
// single view shows the player at, moved to the middle of the view.
TPoint ViewOffset(const TRace& race, int32_t view);

struct TSplitFonts {
  engine::TOmegaFont* Hud = nullptr;  // place, clock, lives, score
};

// Draws both views of the race's current state into the open scene: the worlds, the dashboards and
// the divider. The clip and the world offset are given back as they were.
void DrawSplitViews(TRace& race, engine::TOmegaScreen& screen, const TSplitFonts& fonts);

}  // namespace game
