#pragma once
// The query of a request target, read strictly: "a&b=c" gives the flag a and the parameter b.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class TQuery {
 public:
  // Reads the part after the first "?" of target (no "?": an empty query). False for an empty item
  // ("a&&b"), an empty name, a name given twice, a bad percent escape, or more than kMaxItems items.
  bool Parse(std::string_view target);

  bool Has(std::string_view name) const { return items_.find(name) != items_.end(); }
  // Present without "=".
  bool IsFlag(std::string_view name) const;
  // The decoded value of name=value, or null (absent, or a flag).
  const std::string* Value(std::string_view name) const;
  // True when every item's name is one of allowed.
  bool OnlyFrom(std::initializer_list<std::string_view> allowed) const;
  size_t Size() const { return items_.size(); }

  static constexpr size_t kMaxItems = 8;

 private:
  std::map<std::string, std::optional<std::string>, std::less<>> items_;
};

// Decodes %XX escapes ("+" stays "+"). False for a broken escape.
bool PercentDecode(std::string_view text, std::string& out);

}  // namespace server
