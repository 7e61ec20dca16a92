#pragma once
// Tokens handed out by the version check: 128 bits from the kernel's random source, in hex. Nobody can
// guess one that was not given to them.

#include <string>

namespace server {

inline constexpr size_t kTokenBytes = 16;

// 32 lower-case hex digits. Throws std::runtime_error if the random source fails.
std::string NewToken();

}  // namespace server
