#pragma once
// The error the engine's components raise with their messages ("Error loading sound: ...").
// Nothing in the engine catches it; the application loop shows it in a message box.

#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
