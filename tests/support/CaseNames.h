#pragma once
// Readable names for the cases of a parameterised test: the case's label with everything but
// letters and digits turned into "_" (what the test framework accepts).

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

inline std::string CaseName(std::string_view label) {
  std::string name;
  for (const char c : label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace test_support
