/*
 * Builds JSON by appending to one string, with no tree in memory. Values and opening brackets go
 * through Key first, which writes the comma and the optional name. The stack first_ holds one flag
 * per open level, true while that level is still empty. Begin and End calls must pair up, as each
 * End pops the flag its Begin pushed.
 */
#include "app/JsonWriter.h"

#include "platform/Codepage.h"

#include <cmath>
#include <cstdio>

namespace app {

void JsonWriter::Key(std::string_view key) {
  if (!first_.back()) out_ += ',';
  first_.back() = false;
  // An empty key writes no name, which is what array elements and the outermost object need.
  if (!key.empty()) {
    String(platform::Cp1251ToUtf8(key));
    out_ += ':';
  }
}

void JsonWriter::String(std::string_view utf8) {
  out_ += '"';
  for (char c : utf8) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // escaped as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out_ += buf;
    } else {
      out_ += c;
    }
  }
  out_ += '"';
}

JsonWriter& JsonWriter::BeginObject(std::string_view key) {
  Key(key);
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  first_.pop_back();
  out_ += '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key) {
  Key(key);
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  first_.pop_back();
  out_ += ']';
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, int64_t value) {
  Key(key);
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, double value) {
  Key(key);
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(value)) {
    out_ += "null";
  } else {
    // Round-trippable, so that two dumps compare bit for bit.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    out_ += buf;
  }
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, std::string_view value) {
  Key(key);
  String(platform::Cp1251ToUtf8(value));
  return *this;
}

JsonWriter& JsonWriter::FileName(std::string_view key, std::string_view path) {
  Key(key);
  String(platform::ValidUtf8(path));
  return *this;
}

}  // namespace app
