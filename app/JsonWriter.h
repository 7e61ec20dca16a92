#pragma once
// A small streaming JSON writer for the headless runner's state dump.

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
  JsonWriter& Value(std::string_view key, std::string_view value);
  JsonWriter& Value(std::string_view key, const char* value) { return Value(key, std::string_view(value)); }
  JsonWriter& Value(std::string_view key, int value) { return Value(key, static_cast<int64_t>(value)); }
  // Array elements.
  JsonWriter& Element(int64_t value) { return Value({}, value); }
  JsonWriter& Element(std::string_view value) { return Value({}, value); }

  const std::string& Text() const { return out_; }

 private:
  void Key(std::string_view key);
  void String(std::string_view s);

  std::string out_;
  std::vector<bool> first_{true};
};

}  // namespace app
