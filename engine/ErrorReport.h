#pragma once
// What an engine component reports when something goes wrong, and how bad it is. Components never
// end the game or open a box themselves: they hand a report to the application, which passes it to
// the game (TApplication::OnError) once the frame is over; the game decides what the player sees.

#include "platform/Backend.h"

#include <cstdint>
#include <string>

namespace engine {

enum class TErrorTier : uint8_t {
  // Bad data the game survives (a sound that will not play, an archive that loads incomplete): the
  // player is told, the game goes on.
  Warning,
  // The current screen or race cannot be shown as it should (a picture that cannot be read or made
  // into a texture): the game keeps the player's progress and goes back to its main menu.
  Screen,
  // Broken internal state (no graphics device, a sprite drawn through no image list): the game
  // keeps the player's progress if it safely can and ends.
  Fatal,
};

struct TErrorReport {
  TErrorTier tier = TErrorTier::Warning;
  std::string text;
  std::string caption;
  platform::MessageBoxKind kind = platform::MessageBoxKind::Ok;
  // The component that reports (an image list's collection, ...), so the game can tell whose
  // data went bad; may be null.
  const void* source = nullptr;
};

}  // namespace engine
