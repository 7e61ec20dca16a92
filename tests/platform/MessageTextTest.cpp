// Message box text wrapped to fit the game's picture.

#include "platform/MessageText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MessageText, LinesBreakAtSpacesAndLongWordsAtTheWidth) {
  const struct {
    const char* text;
    size_t columns;
    const char* wrapped;
  } cases[] = {
      {"short", 10, "short"},
      {"exactly ten", 11, "exactly ten"},
      {"one two three four", 10, "one two\nthree four"},
      {"one two three", 7, "one two\nthree"},  // the space at the width goes
      {"a/very/long/path/to/a/file", 10, "a/very/lon\ng/path/to/\na/file"},
      {"Could not open\n/a/b/c/d/e/f/g", 6, "Could\nnot\nopen\n/a/b/c\n/d/e/f\n/g"},  // kept breaks
      {"\n\nx", 4, "\n\nx"},
      {"", 4, ""},
      // Letters of two bytes count once and are never split.
      {"\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f \xd0\x92\xd0\xb0\xd1\x81\xd1\x8f", 6,
       "\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f\n\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f"},
      {"\xd0\x92\xd0\xb0\xd1\x81\xd1\x8f", 3, "\xd0\x92\xd0\xb0\xd1\x81\n\xd1\x8f"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WrapMessageText(c.text, c.columns), c.wrapped) << c.text;
}

TEST(MessageText, NoLineOfALongMessageIsWiderThanTheColumns) {
  const std::string link(200, 'x');
  const std::string text = "Could not open https://scores.example.org/" + link + ": no program opens it.";
  const std::string wrapped = platform::WrapMessageText(text);
  size_t longest = 0;
  size_t begin = 0;
  for (size_t end; (end = wrapped.find('\n', begin)) != std::string::npos; begin = end + 1)
    longest = std::max(longest, end - begin);
  longest = std::max(longest, wrapped.size() - begin);
  EXPECT_LE(longest, platform::kMessageColumns);
  // Nothing is lost but the spaces where lines broke.
  const auto letters = [](std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
    return s;
  };
  EXPECT_EQ(letters(wrapped), letters(text));
}

}  // namespace
