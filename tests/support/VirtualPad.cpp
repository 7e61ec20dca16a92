/*
 * Holds an SDL virtual joystick as a device index and an open handle, which Attach sets and Detach
 * clears together. The handle alone decides whether the pad counts as attached: without it the
 * setters return false and InstanceId gives -1.
 */
#include "tests/support/VirtualPad.h"

namespace test_support {

namespace {
constexpr Sint16 kTriggerAtRest = -32768;  // the joystick's low end: 0 once SDL maps it to a trigger
}

// Attaching again first removes the earlier pad; error is written only on failure.
bool VirtualPad::Attach(std::string& error) {
  Detach();
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Kartova test pad";
  device_ = SDL_JoystickAttachVirtualEx(&desc);
  if (device_ < 0) {
    error = SDL_GetError();
    return false;
  }
  joystick_ = SDL_JoystickOpen(device_);
  if (joystick_ == nullptr) {
    error = SDL_GetError();
    // Detach() would return early here because there is no handle, so the device is removed
    // directly, after SDL's message has been copied.
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    return false;
  }
  // An axis left at 0, the middle of its range, would read as a half-pulled trigger.
  SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerAtRest);
  SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerAtRest);
  return true;
}

void VirtualPad::Detach() {
  if (joystick_ == nullptr) return;
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  SDL_JoystickDetachVirtual(device_);
  device_ = -1;
}

bool VirtualPad::SetButton(SDL_GameControllerButton button, bool down) {
  return joystick_ != nullptr && SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0) == 0;
}

bool VirtualPad::SetAxis(SDL_GameControllerAxis axis, Sint16 value) {
  return joystick_ != nullptr && SDL_JoystickSetVirtualAxis(joystick_, axis, value) == 0;
}

int VirtualPad::InstanceId() const {
  return joystick_ != nullptr ? SDL_JoystickInstanceID(joystick_) : -1;
}

}  // namespace test_support
