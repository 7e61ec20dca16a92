#pragma once
// The player list (state 22): choose, add and delete profiles. The table's own rules are in
// TPlayerTable.

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace game {
class TChooseLine;
}

namespace app {

class TPlayersScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssPlayers;
  explicit TPlayersScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  void SelectPlayer();
  void HighlightUp();
  void HighlightDown();
  // The buttons that the table allows.
  void UpdateButtons();
  game::TChooseLine* highlight_ = nullptr;
};

}  // namespace app
