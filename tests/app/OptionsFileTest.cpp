// The options file: what it reads, what it leaves at the start value, and the lines of a newer
// game's options that it keeps.

#include "app/OptionsFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(OptionsFile, ReadsWhatItWritesAndKeepsLinesItDoesNotKnow) {
  app::TOptionsData data;
  data.SmoothMotion = false;
  data.OtherLines = {"mirror_mode = on", "trail = 3"};
  const std::string text = app::FormatOptions(data);
  EXPECT_EQ(
      text,
      "# Kartova options: name = value, one a line\nsmooth_motion = off\nmirror_mode = on\ntrail = 3\n");
  app::TOptionsData read;
  EXPECT_TRUE(app::ParseOptions(text, read));
  EXPECT_FALSE(read.SmoothMotion);
  EXPECT_EQ(read.OtherLines, data.OtherLines);
  EXPECT_EQ(app::FormatOptions(read), text);
}

TEST(OptionsFile, ALineThatDoesNotReadLeavesTheStartValue) {
  const struct {
    const char* text;
    bool smooth;
    bool whole;
  } cases[] = {
      {"", true, true},
      {"smooth_motion = off\n", false, true},
      {"  smooth_motion=off  \r\n", false, true},  // spaces and a CR LF ending
      {"# smooth_motion = off\n", true, true},     // a comment
      {"smooth_motion = maybe\n", true, false},
      {"smooth_motion = OFF\n", true, false},  // the writer's spelling only
      {"smooth_motion\n", true, false},
      {"= off\n", true, false},
      {"smooth_motion = off\nsmooth_motion = on\n", true, true},  // the last one counts
      {"\xff\xfe junk\n", true, false},
  };
  for (const auto& c : cases) {
    app::TOptionsData data;
    EXPECT_EQ(app::ParseOptions(c.text, data), c.whole) << c.text;
    EXPECT_EQ(data.SmoothMotion, c.smooth) << c.text;
    EXPECT_TRUE(data.OtherLines.empty()) << c.text;
  }
}

}  // namespace
