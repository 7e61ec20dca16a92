#pragma once

namespace platform {

// Windows virtual-key code of a key by its position (USB HID usage, as SDL numbers scancodes), so
// letter keys keep their codes whatever the keyboard layout. Returns -1 for keys the game cannot see.
int VirtualKeyFromScancode(int scancode);

}  // namespace platform
