#pragma once
// The help pages (state 6): four panels turned with "next" and "previous".

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class THelpScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssHelp;
  explicit THelpScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  void NextPage();
  void PrevPage();
};

}  // namespace app
