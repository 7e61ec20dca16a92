#pragma once
// The time trial's screen: the roads of the day, one per level open to the player, each with its
// best time; Up and Down choose a level, Enter (or the button) races it, Esc goes back.

#include "app/Screen.h"
#include "race/Catalogues.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class TOmegaButton;
}

namespace app {

class TTimeTrialScreen final : public TScreen {
 public:
  explicit TTimeTrialScreen(TForm1& form);
  void Enter() override;
  void Frame() override;
  void Leave() override;

  int32_t ChosenLevel() const { return level_; }
  int32_t OpenLevels() const { return open_; }

 private:
  void Choose(int32_t step);
  void Race();
  void Back();
  void ReadBestTimes();

  struct TRoadLine {
    int32_t BestHundredths = -1;
    std::string Driver;  // code page 1251
  };
  std::array<TRoadLine, game::TCatalogues::kFilledTracks + 1> roads_{};  // 1..open_
  int32_t open_ = 1;
  int32_t level_ = 1;
  engine::TOmegaButton* raceButton_ = nullptr;
};

}  // namespace app
