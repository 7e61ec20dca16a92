#pragma once
// The truck choice (state 15): one truck of the catalogue at a time with bars for its driving
// values, and the start of a new career with the truck shown.

#include "app/Screen.h"
#include "app/ScreenState.h"

#include <array>

namespace app {

class TChooseTruckScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssChooseTruck;
  static constexpr int kTruckBarCount = 4;
  explicit TChooseTruckScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

  // Starts a career with the truck shown (the race pictures load the first time).
  void StartGame();

  // The truck's picture and the bars of its driving values.
  TMenuScreen* TruckPicture = nullptr;
  std::array<TMenuScreen*, kTruckBarCount> TruckBars{};

 private:
  void NextTruck();
  void PrevTruck();
  void ShowTruck();
  void KillTruckSprites();
  // Each profile's last truck, kept in its stored value (Config.cfg keeps its lines): shown first
  // when it is available, remembered as the player steps through the trucks, and saved when a game
  // starts with it.
  void ShowRememberedTruck();
  void RememberTruck(bool save);
};

}  // namespace app
