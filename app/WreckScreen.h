#pragma once
// The player's truck wrecked (state 27), over the race: the explosion plays while the opponents
// drive on; then the next life, or the end of the game with the last one.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TWreckScreen final : public TRaceWorldScreen {
 public:
  static constexpr uint8_t kState = ssTruckWrecked;
  explicit TWreckScreen(TForm1& form) : TRaceWorldScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
};

}  // namespace app
