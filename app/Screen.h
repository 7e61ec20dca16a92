#pragma once
// A screen of the game: what it does when it is entered, in each frame it shows and when it is
// left, with its state code as its identity. The form keeps the screens shown on a stack.

#include <cstdint>
#include <memory>

namespace app {

class TForm1;

class TScreen {
 public:
  TScreen(TForm1& form, uint8_t state) : Form(form), state_(state) {}
  virtual ~TScreen() = default;
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // The state code (app/ScreenState.h) this screen is.
  uint8_t State() const { return state_; }

  virtual void Enter() {}
  virtual void Frame() {}
  virtual void Leave() {}

 protected:
  TForm1& Form;

 private:
  uint8_t state_;
};

// The screen of a state code; null for a code that names no screen.
std::unique_ptr<TScreen> MakeScreen(TForm1& form, uint8_t state);

}  // namespace app
