/*
 * Reads addresses and prefix ranges from text and tests whether an address lies in a range.
 * Everything passes through one parser, which turns an IPv4-mapped IPv6 address into plain IPv4,
 * so both spellings of a client match the same ranges. Text that does not parse yields no value,
 * and the membership tests then answer false.
 */
#include "server/AddressRange.h"

#include <arpa/inet.h>
#include <charconv>

namespace server {

namespace {

constexpr int kV4Bits = 32;
constexpr int kV6Bits = 128;
constexpr size_t kV4Bytes = 4;
constexpr int kBitsPerByte = 8;
// "::ffff:a.b.c.d": the first 10 bytes zero, then two 0xff.
constexpr size_t kMappedPrefixBytes = 12;

bool IsV4Mapped(const std::array<uint8_t, 16>& bytes) {
  for (size_t i = 0; i < 10; ++i) {
    if (bytes[i] != 0) return false;
  }
  return bytes[10] == 0xff && bytes[11] == 0xff;
}

int Bits(const TAddress& address) {
  return address.V6 ? kV6Bits : kV4Bits;
}

// True when the first bits of a and b agree.
bool SamePrefix(const TAddress& a, const TAddress& b, int bits) {
  for (int i = 0; i < bits; ++i) {
    const int byte = i / kBitsPerByte;
    const int mask = 0x80 >> (i % kBitsPerByte);
    if ((a.Bytes[static_cast<size_t>(byte)] & mask) != (b.Bytes[static_cast<size_t>(byte)] & mask)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<TAddress> ParseAddress(std::string_view text) {
  // inet_pton wants a terminated string; an address is never long.
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  const std::string copy(text);
  TAddress address;
  if (inet_pton(AF_INET, copy.c_str(), address.Bytes.data()) == 1) return address;
  if (inet_pton(AF_INET6, copy.c_str(), address.Bytes.data()) != 1) return std::nullopt;
  if (IsV4Mapped(address.Bytes)) {
    // The IPv4 part moves to the front, where prefix bits are counted from, and V6 stays unset.
    std::array<uint8_t, 16> v4{};
    for (size_t i = 0; i < kV4Bytes; ++i) v4[i] = address.Bytes[kMappedPrefixBytes + i];
    address.Bytes = v4;
    return address;
  }
  address.V6 = true;
  return address;
}

std::string AddressText(const TAddress& address) {
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(address.V6 ? AF_INET6 : AF_INET, address.Bytes.data(), text, sizeof(text));
  return text;
}

std::optional<TAddressRange> TAddressRange::Parse(std::string_view text) {
  const size_t slash = text.find('/');
  // Without a slash, find gives npos and substr takes the whole text. The prefix then stays at
  // full length, so the range holds a single address.
  const std::optional<TAddress> base = ParseAddress(text.substr(0, slash));
  if (!base) return std::nullopt;
  TAddressRange range;
  range.base_ = *base;
  range.prefix_ = Bits(*base);
  if (slash != std::string_view::npos) {
    const std::string_view digits = text.substr(slash + 1);
    int prefix = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
    // The end check refuses trailing characters, as in "24x". The upper limit follows the parsed
    // family, so a mapped base takes a prefix of at most 32.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || prefix < 0 ||
        prefix > Bits(*base)) {
      return std::nullopt;
    }
    range.prefix_ = prefix;
  }
  // "192.0.2.7/24" is a mistake for "192.0.2.0/24" or "192.0.2.7": say so rather than guess.
  TAddress masked = range.base_;
  for (int i = range.prefix_; i < Bits(*base); ++i) {
    masked.Bytes[static_cast<size_t>(i / kBitsPerByte)] &=
        static_cast<uint8_t>(~(0x80 >> (i % kBitsPerByte)));
  }
  if (masked.Bytes != range.base_.Bytes) return std::nullopt;
  return range;
}

bool TAddressRange::Contains(const TAddress& address) const {
  return address.V6 == base_.V6 && SamePrefix(address, base_, prefix_);
}

bool TAddressRange::Contains(std::string_view address) const {
  const std::optional<TAddress> parsed = ParseAddress(address);
  return parsed && Contains(*parsed);
}

std::string TAddressRange::Text() const {
  const std::string address = AddressText(base_);
  return prefix_ == Bits(base_) ? address : address + "/" + std::to_string(prefix_);
}

bool AnyContains(const std::vector<TAddressRange>& ranges, std::string_view address) {
  // Parsed once here rather than once per range.
  const std::optional<TAddress> parsed = ParseAddress(address);
  if (!parsed) return false;
  for (const TAddressRange& range : ranges) {
    if (range.Contains(*parsed)) return true;
  }
  return false;
}

}  // namespace server
