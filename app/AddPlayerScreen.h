#pragma once
// A new profile (state 21): a name box and "add".

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TAddPlayerScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssAddPlayer;
  explicit TAddPlayerScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  // The name box holds a character other than a space.
  bool NameEntered() const;
  void AddPlayer();
};

}  // namespace app
