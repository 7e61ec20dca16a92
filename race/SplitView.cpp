#include "race/SplitView.h"

#include "engine/OmegaFont.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaScreen.h"
#include "engine/OmegaSprite.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/Race.h"
#include "world/Bar.h"
#include "world/Panel.h"
#include "world/RadarCar.h"
#include "world/SpeedArrow.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace game {

namespace {

// The single view's picture is 800 wide; a view shows its middle 400 around the truck.
constexpr double kFullWidth = 800;
// Where the single view shows the player's truck (its centre).
constexpr double kSpotX = 396;
constexpr double kSpotY = 460;
constexpr int32_t kHudZ = 480;
constexpr int32_t kExplosionOverHudZ = 500;
constexpr std::string_view kDashboardNames[] = {"speeder",    "radar",     "panel",  "radarcar", "healthbar",
                                                "speedarrow", "backlight", "cursor", "arrow"};

// The dashboard: its left end (place, clock, lives) and its right end (speedometer, lamp, score)
// side by side; the middle, with the health bar, has no room in a view.
constexpr int32_t kDashboardY = 431;
constexpr int32_t kLeftEndWidth = 205;
constexpr int32_t kRightEndFrom = 605;
constexpr int32_t kRightShift = kRightEndFrom - kLeftEndWidth;  // 400: the right end's move left
// Texts of the dashboard, as in the single view (the score moves with the right end).
using namespace game::dashboard;
// The needle's pivot and the reversing lamp's centre, on the right end.
constexpr int32_t kNeedleX = 683;
constexpr int32_t kNeedleY = 463;
constexpr float kNeedlePivotY = 0.9f;
constexpr double kNeedleZeroAngle = -495;
constexpr int32_t kLampX = 660;
constexpr int32_t kLampY = 579;
// The health bar at half its width in the view's top left corner.
constexpr int32_t kHealthX = 8;
constexpr int32_t kHealthY = 8;
constexpr float kHealthScale = 0.5f;
// The radar strip at the view's right edge.
constexpr int32_t kRadarStripX = 746;
constexpr int32_t kRadarStripY = 100;
constexpr uint8_t kOpaque = 255;
constexpr uint32_t kDividerColor = 0xFF14204Au;

std::string TwoDigits(int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, v < 10 && v >= 0 ? "0%d" : "%d", v);
  return buffer;
}

bool OnDashboard(const engine::TSprite& sprite) {
  if (sprite.Z() < kHudZ || sprite.Z() == kExplosionOverHudZ) return false;
  return std::find(std::begin(kDashboardNames), std::end(kDashboardNames), sprite.Name()) !=
         std::end(kDashboardNames);
}

void DrawAt(engine::TImageListItem* item, int32_t x, int32_t y) {
  if (item) item->DrawEx(x, y, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque, kOpaque, false, 0, 0);
}

void DrawCentred(engine::TOmegaFont& font, int32_t centreX, int32_t y, const std::string& text) {
  font.TextOut(centreX - font.TextWidth(text) / 2, y, text);
}

void DrawWorld(TRace& race, engine::TOmegaScreen& screen, int32_t view) {
  engine::TOmegaSprite& sprites = *race.OmegaSprite1;
  const int32_t left = view * kViewWidth;
  const TPoint offset = ViewOffset(race, view);
  sprites.WorldX = static_cast<float>(offset.X);
  sprites.WorldY = static_cast<float>(offset.Y);
  sprites.DrawAreaX1 = left;
  sprites.DrawAreaY1 = 0;
  sprites.DrawAreaX2 = left + kViewWidth;
  sprites.DrawAreaY2 = kViewHeight;
  screen.SetClipColumns(static_cast<float>(left), static_cast<float>(left + kViewWidth));
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    engine::TSprite* sprite = sprites.Items(i);
    if (sprite && !OnDashboard(*sprite)) sprite->Draw();
  }
}

void DrawMarker(TRace& race, const TCar& truck, const char* picture, int32_t left) {
  const TRadarCar* marker = truck.RadarMarker;
  if (!marker || !marker->Visible) return;
  DrawAt(race.RaceImage(picture), static_cast<int32_t>(marker->X() - kFullWidth + kViewWidth) + left,
         static_cast<int32_t>(marker->Y()));
}

void DrawDashboard(TRace& race, engine::TOmegaScreen& screen, const TSplitFonts& fonts, int32_t view) {
  const int32_t left = view * kViewWidth;
  const TPlayer* own = race.PlayerTruck(view);
  const TPlayer* shown = ViewTruck(race, view);
  engine::TImageListItem* dashboard = race.RaceImage("speeder");
  screen.SetClipColumns(static_cast<float>(left), static_cast<float>(left + kLeftEndWidth));
  DrawAt(dashboard, left, kDashboardY);
  screen.SetClipColumns(static_cast<float>(left + kLeftEndWidth), static_cast<float>(left + kViewWidth));
  DrawAt(dashboard, left - kRightShift, kDashboardY);
  screen.SetClipColumns(static_cast<float>(left), static_cast<float>(left + kViewWidth));

  // The radar: the opponents, the other player, and this view's truck on top.
  DrawAt(race.RaceImage("radar"), kRadarStripX - kViewWidth + left, kRadarStripY);
  for (int32_t i = 0; i < race.EnemyCount; ++i) {
    if (const TEnemyCar* enemy = race.Enemy(i)) DrawMarker(race, *enemy, "radarcar2", left);
  }
  for (const TPlayer* player : race.PlayerTrucks()) {
    if (player && player != shown && !player->Out) DrawMarker(race, *player, "radarcar2", left);
  }
  if (shown) DrawMarker(race, *shown, "radarcar1", left);

  const double speed = shown ? shown->Speed : 0.0;
  if (engine::TImageListItem* needle = race.RaceImage("speedarrow")) {
    const double travel = shown ? NeedleTravel(speed, shown->MaxSpeed, shown->ReverseLimit) : 0.0;
    const int32_t w = needle->TileWidth();
    needle->DrawEx(kNeedleX - kRightShift + left - w / 2, static_cast<int32_t>(kNeedleY - kNeedlePivotY * w),
                   static_cast<float>(travel + kNeedleZeroAngle), 0.5f, kNeedlePivotY, 1, 1, kOpaque, kOpaque,
                   kOpaque, kOpaque, false, 0, 0);
  }
  if (engine::TImageListItem* lamp = race.RaceImage("backlight"); lamp && speed < 0) {
    DrawAt(lamp, kLampX - kRightShift + left - lamp->TileWidth() / 2, kLampY - lamp->TileHeight() / 2);
  }
  if (engine::TImageListItem* bar = race.RaceImage("healthbar")) {
    // The bar's picture is cut to the health by its tile width, which the race's own bar sets each
    // frame: it is put back after.
    const int32_t kept = bar->TileWidth();
    const int32_t health = shown ? shown->Health : 0;
    bar->SetTileWidth(HealthBarColumns(health, bar->ImageWidth() - 1));
    bar->DrawEx(left + kHealthX, kHealthY, 0, 0, 0, kHealthScale, 1, kOpaque, kOpaque, kOpaque, kOpaque,
                false, 0, 0);
    bar->SetTileWidth(kept);
  }
  screen.SetClipColumns(0, 0);

  if (!fonts.Hud) return;
  engine::TOmegaFont& font = *fonts.Hud;
  const int32_t driver = own ? own->Driver : view;
  const int32_t place = own && !own->Out ? own->Place : 0;
  font.TextOut(left + kPlaceX, kPlaceY,
               (place > 0 ? std::to_string(place) : std::string("-")) + "/" +
                   std::to_string(race.EnemyCount + race.PlayerCount));
  DrawCentred(font, left + kClockCentreX, kClockY,
              std::to_string(race.ClockMinutes) + ":" + TwoDigits(race.ClockSeconds) + ":" +
                  TwoDigits(race.ClockHundredths));
  DrawCentred(font, left + kLivesCentreX, kLivesY, std::to_string(race.LivesOf(driver)));
  DrawCentred(font, kScoreCentreX - kRightShift + left, kScoreY, std::to_string(race.ScoreOf(driver)));
}

}  // namespace

const TPlayer* ViewTruck(const TRace& race, int32_t view) {
  const TPlayer* own = race.PlayerTruck(view);
  if (own && !own->Out) return own;
  const TPlayer* other = race.PlayerTruck(1 - view);
  if (other && !other->Out) return other;
  return own;
}

TPoint ViewOffset(const TRace& race, int32_t view) {
  const TPlayer* truck = ViewTruck(race, view);
  const double left = view * kViewWidth;
  if (!truck) return {(kFullWidth - kViewWidth) / 2 - left, 0};
  // The single view shows the truck's centre at (396, 460); a view, 200 pixels further left.
  return {truck->CentreX() - (kSpotX - (kFullWidth - kViewWidth) / 2 + left), truck->CentreY() - kSpotY};
}

void DrawSplitViews(TRace& race, engine::TOmegaScreen& screen, const TSplitFonts& fonts) {
  if (!race.OmegaSprite1) return;
  engine::TOmegaSprite& sprites = *race.OmegaSprite1;
  const float worldX = sprites.WorldX;
  const float worldY = sprites.WorldY;
  const int32_t area[4] = {sprites.DrawAreaX1, sprites.DrawAreaY1, sprites.DrawAreaX2, sprites.DrawAreaY2};
  for (int32_t view = 0; view < kMaxDrivers; ++view) {
    DrawWorld(race, screen, view);
    sprites.WorldX = worldX;
    sprites.WorldY = worldY;
    DrawDashboard(race, screen, fonts, view);
  }
  sprites.DrawAreaX1 = area[0];
  sprites.DrawAreaY1 = area[1];
  sprites.DrawAreaX2 = area[2];
  sprites.DrawAreaY2 = area[3];
  screen.SetClipColumns(0, 0);
  // The divider, in the dashboard's dark blue.
  const float x0 = kViewWidth - kDividerWidth / 2.0f;
  const float x1 = x0 + kDividerWidth;
  const float y1 = kViewHeight;
  platform::Vertex divider[4] = {{x0, 0, kDividerColor, 0, 0},
                                 {x1, 0, kDividerColor, 0, 0},
                                 {x1, y1, kDividerColor, 0, 0},
                                 {x0, y1, kDividerColor, 0, 0}};
  screen.SetBlendMode(0);
  screen.SetTexture(0);
  screen.SubmitVertices(divider, 4);
  screen.DrawQuad(divider);
}

}  // namespace game
