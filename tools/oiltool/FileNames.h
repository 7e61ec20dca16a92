#pragma once
// File names for the pictures extract writes: unique in their folder, compared without letter case
// so that the files survive a copy to a file system that ignores it.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace oiltool {

// Latin capitals to small letters; other bytes (UTF-8 included) stay.
std::string AsciiLower(std::string s);

class UniqueFileNames {
 public:
  // A name already taken in the folder (the manifest's).
  void Reserve(const std::string& name);
  // stem + extension when free, else stem_2 + extension, stem_3 + extension, ...: the lowest free.
  std::string Make(const std::string& stem, const std::string& extension);
  // Candidate names looked at so far.
  size_t Probes() const { return probes_; }

 private:
  std::unordered_set<std::string> used_;  // lower case
  // Per stem and extension (lower case, '/' between: it cannot occur in either): the number to try
  // first, 1 standing for the name without a number.
  std::unordered_map<std::string, int> nextNumber_;
  size_t probes_ = 0;
};

}  // namespace oiltool
