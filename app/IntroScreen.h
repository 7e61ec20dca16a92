#pragma once
// The start-up logos (state 3): two pictures fade in and out over 485 frames; any key or click
// skips the rest.

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TIntroScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssIntro;
  explicit TIntroScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
  void Uncover() override;

 private:
  // Any key or click since the logos began (or since the exit question went).
  bool Skipped();
  uint32_t presses_ = 0;
};

}  // namespace app
