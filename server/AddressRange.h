#pragma once
// Client addresses and ranges of them ("192.0.2.7", "192.0.2.0/24", "2001:db8::/32"), for the proxies
// the server trusts and the addresses an operator refuses. An IPv4 address seen through an IPv6 socket
// ("::ffff:192.0.2.7") counts as the IPv4 address.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct TAddress {
  bool V6 = false;
  std::array<uint8_t, 16> Bytes{};  // IPv4 in the first 4
};

// A numeric IPv4 or IPv6 address, or nothing.
std::optional<TAddress> ParseAddress(std::string_view text);
// The address in its usual text form ("192.0.2.7", "2001:db8::1").
std::string AddressText(const TAddress& address);

class TAddressRange {
 public:
  // "ADDRESS" or "ADDRESS/PREFIX"; the address's bits past the prefix must be zero.
  static std::optional<TAddressRange> Parse(std::string_view text);
  bool Contains(const TAddress& address) const;
  bool Contains(std::string_view address) const;
  // The canonical text ("192.0.2.0/24", or the bare address for a whole-length prefix).
  std::string Text() const;

 private:
  TAddress base_;
  int prefix_ = 0;
};

bool AnyContains(const std::vector<TAddressRange>& ranges, std::string_view address);

}  // namespace server
