#pragma once
// The end of a time trial's run, over the frozen race: the run's time against the road's best
// before it, kept as the new best when it beat it; Enter races the road again, Esc goes back to the
// time trial's roads.

#include "app/Screen.h"

#include <cstdint>
#include <string>

namespace engine {
class TOmegaButton;
}

namespace app {

class TTrialOverScreen final : public TScreen {
 public:
  explicit TTrialOverScreen(TForm1& form);
  void Enter() override;
  void Frame() override;
  void Leave() override;
  bool OverRace() const override { return true; }

  bool NewBest() const { return newBest_; }

 private:
  void Again();
  void Back();
  // Leaves this screen and the race under it.
  void LeaveRun();

  bool newBest_ = false;
  int32_t runHundredths_ = -1;
  int32_t bestBefore_ = -1;
  std::string keepError_;
  engine::TOmegaButton* againButton_ = nullptr;
};

}  // namespace app
