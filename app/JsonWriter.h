#pragma once
// A small streaming JSON writer for the headless runner's state dump. The dump is UTF-8 whatever
// the bytes it is given: texts are the game's (code page 1251) and are converted here, every one of
// them, so that none can be forgotten; names from the file system go through FileName.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class JsonWriter {
 public:
  JsonWriter& BeginObject(std::string_view key = {});
  JsonWriter& EndObject();
  JsonWriter& BeginArray(std::string_view key = {});
  JsonWriter& EndArray();
  JsonWriter& Value(std::string_view key, int64_t value);
  JsonWriter& Value(std::string_view key, double value);
  JsonWriter& Value(std::string_view key, bool value);
  // Text of the game in code page 1251 (keys too: they are plain ASCII).
  JsonWriter& Value(std::string_view key, std::string_view value);
  // A file name or path: kept where it is UTF-8, each stray byte shown as U+FFFD.
  JsonWriter& FileName(std::string_view key, std::string_view path);
  JsonWriter& Value(std::string_view key, const char* value) { return Value(key, std::string_view(value)); }
  JsonWriter& Value(std::string_view key, int value) { return Value(key, static_cast<int64_t>(value)); }
  // Array elements.
  JsonWriter& Element(int64_t value) { return Value({}, value); }
  JsonWriter& Element(std::string_view value) { return Value({}, value); }
  JsonWriter& FileElement(std::string_view path) { return FileName({}, path); }

  const std::string& Text() const { return out_; }

 private:
  void Key(std::string_view key);
  // Escapes UTF-8 text.
  void String(std::string_view utf8);

  std::string out_;
  std::vector<bool> first_{true};
};

}  // namespace app
