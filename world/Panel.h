#pragma once
// A fixed HUD panel: the speedometer strip along the bottom, the radar strip, or a spare panel.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

// Where the dashboard's texts stand on the speedometer strip: place, race clock, lives and score
// (picture pixels of the whole-width view).
namespace dashboard {
constexpr int32_t kPlaceX = 78;
constexpr int32_t kPlaceY = 500;
constexpr int32_t kClockCentreX = 95;
constexpr int32_t kClockY = 532;
constexpr int32_t kLivesCentreX = 111;
constexpr int32_t kLivesY = 562;
constexpr int32_t kScoreCentreX = 735;
constexpr int32_t kScoreY = 569;
}  // namespace dashboard

class TPanel : public TRaceSprite {
 public:
  enum : uint32_t { kSpeedometer = 0, kRadar = 1, kSparePanel = 2 };

  // (x, y) is the top-left. A kind outside 0..2 gives a panel without a picture.
  TPanel(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind);
  void Update(float moveCount) override {}

  uint32_t Kind = 0;
};

}  // namespace game
