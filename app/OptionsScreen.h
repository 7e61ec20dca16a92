#pragma once
// The options screen (state 7): full screen, smooth motion and music switches, the sound level and
// the free text sent with scores. Smooth motion, music and volume act at once; full screen waits for
// "apply"; "cancel" and Esc restore what the screen was opened with.

#include "app/Screen.h"
#include "app/ScreenState.h"

#include <string>

namespace app {

class TOptionsScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssOptions;
  explicit TOptionsScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

  // The game ends while the screen is open: the option values go back to those it was opened with.
  void KeepAsOpened();
  // The full-screen switch shows the mode switched to by F11 or Alt+Enter.
  void ShowFullScreenSwitch();

 private:
  void SwitchFullScreen();
  void SwitchMusic();
  void SwitchSmoothMotion();
  void SoundLevelDown();
  void SoundLevelUp();
  void Apply();
  // escape: the Esc key (its own click sound) rather than the button.
  void Cancel(bool escape = false);

  // The option values "cancel" restores (full screen goes back to the mode last applied).
  struct TOptionValues {
    int32_t SoundLevel = 0;
    bool MusicEnabled = true;
    std::string AddText;
    bool SmoothMotion = true;
  };
  TOptionValues opened_;
};

}  // namespace app
