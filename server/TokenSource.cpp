/*
 * Fills a buffer with kernel random bytes and writes it out as hex, looping because getrandom may
 * return early.
 */
#include "server/TokenSource.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace server {

std::string NewToken() {
  static constexpr char kHex[] = "0123456789abcdef";
  unsigned char bytes[kTokenBytes];
  size_t filled = 0;
  while (filled < sizeof(bytes)) {
    const ssize_t n = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
    if (n < 0) {
      // A signal arrived before any byte was delivered; try again.
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source");
    }
    filled += static_cast<size_t>(n);
  }
  std::string token;
  token.reserve(2 * sizeof(bytes));
  for (unsigned char b : bytes) {
    // High half first: byte 0x3A gives "3a".
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 0x0F]);
  }
  return token;
}

}  // namespace server
