#pragma once
// SDL's virtual joystick described as a game controller with every button and axis of the usual
// layout: a pad plugged into this process as a real one would be, for the tests and the window
// probe. Its triggers start at rest.

#include <SDL.h>
#include <string>

namespace test_support {

class VirtualPad {
 public:
  VirtualPad() = default;
  ~VirtualPad() { Detach(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Plugs it in; false with SDL's reason in error.
  bool Attach(std::string& error);
  // Pulls it out (nothing when it is not in).
  void Detach();
  bool Attached() const { return joystick_ != nullptr; }
  // SDL reads the new state at its next event poll.
  bool SetButton(SDL_GameControllerButton button, bool down);
  bool SetAxis(SDL_GameControllerAxis axis, Sint16 value);
  // SDL's number for the plugged-in pad (what the game's pad events name).
  int InstanceId() const;

 private:
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace test_support
