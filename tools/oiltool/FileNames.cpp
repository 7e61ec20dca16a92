#include "tools/oiltool/FileNames.h"

#include <algorithm>

namespace oiltool {

std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

void UniqueFileNames::Reserve(const std::string& name) {
  used_.insert(AsciiLower(name));
}

std::string UniqueFileNames::Make(const std::string& stem, const std::string& extension) {
  // Names are never given back, so every number below the one a stem reached last time is still
  // taken: the search goes on from there, and many equal names cost one look each.
  const std::string key = AsciiLower(stem) + '/' + AsciiLower(extension);
  int& next = nextNumber_[key];
  for (int n = std::max(next, 1);; ++n) {
    ++probes_;
    std::string name = n == 1 ? stem + extension : stem + "_" + std::to_string(n) + extension;
    if (used_.insert(AsciiLower(name)).second) {
      next = n + 1;
      return name;
    }
  }
}

}  // namespace oiltool
