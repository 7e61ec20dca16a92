/*
 * Splits a request target's query into decoded names with optional values, refusing malformed
 * input instead of repairing it. Parse fills the map through PercentDecode, and the lookups then
 * read it. When Parse returns false the items read so far remain, so its result must be checked
 * before any lookup.
 */
#include "server/QueryString.h"

#include <algorithm>

namespace server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool PercentDecode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" fails as 0 + 2 >= 2, while "%41" passes and gives
    // 4 * 16 + 1 = 65, "A".
    if (i + 2 >= text.size()) return false;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

bool TQuery::Parse(std::string_view target) {
  items_.clear();
  const size_t mark = target.find('?');
  if (mark == std::string_view::npos) return true;
  std::string_view rest = target.substr(mark + 1);
  if (rest.empty()) return true;
  for (;;) {
    const size_t amp = rest.find('&');
    const std::string_view item = rest.substr(0, amp);
    // A trailing "&" ends here too: after "a&" the rest is empty.
    if (item.empty() || items_.size() == kMaxItems) return false;
    const size_t eq = item.find('=');
    std::string name;
    // Names are compared once decoded, so "a&%61" counts as a repeated name. Splitting comes
    // first, so an escaped "&" or "=" stays data.
    if (!PercentDecode(item.substr(0, eq), name) || name.empty() || Has(name)) return false;
    std::optional<std::string> value;
    if (eq != std::string_view::npos) {
      value.emplace();
      if (!PercentDecode(item.substr(eq + 1), *value)) return false;
    }
    items_.emplace(std::move(name), std::move(value));
    if (amp == std::string_view::npos) return true;
    rest = rest.substr(amp + 1);
  }
}

bool TQuery::IsFlag(std::string_view name) const {
  const auto it = items_.find(name);
  return it != items_.end() && !it->second.has_value();
}

const std::string* TQuery::Value(std::string_view name) const {
  const auto it = items_.find(name);
  return it != items_.end() && it->second.has_value() ? &*it->second : nullptr;
}

bool TQuery::OnlyFrom(std::initializer_list<std::string_view> allowed) const {
  return std::all_of(items_.begin(), items_.end(), [&](const auto& item) {
    return std::find(allowed.begin(), allowed.end(), item.first) != allowed.end();
  });
}

}  // namespace server
