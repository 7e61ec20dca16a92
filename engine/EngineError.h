#pragma once
// The error the engine's components raise with their messages ("Error loading sound: ...").
// One that escapes a handler cuts its screen short: the application loop reports it to the game at
// the screen tier (see ErrorReport.h). Only the sound component's Play catches its own, since the
// game calls it first thing in its handlers.

#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
