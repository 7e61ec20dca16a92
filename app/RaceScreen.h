#pragma once
// The race itself (state 12): the start lights, the race's frame, the dashboard and its keys.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TRaceScreen final : public TRaceWorldScreen {
 public:
  static constexpr uint8_t kState = ssRace;
  explicit TRaceScreen(TForm1& form) : TRaceWorldScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  // The start lights and the level's title for the race's frame counter f.
  void DrawStartLights(int32_t f);
};

}  // namespace app
