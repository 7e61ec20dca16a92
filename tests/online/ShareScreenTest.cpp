#include "online/ShareScreen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/Application.h"
#include "online/GoToLink.h"
#include "platform/HeadlessBackend.h"
#include "platform/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// A game folder of its own for each test: the screen reads and opens files relative to it.
class ShareScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() /
              ("kartova_share_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "wdata");
    fs::current_path(folder_);
    for (const char* name : {"wdata/back.png", "wdata/n1.png", "wdata/h1.png", "wdata/n2.png", "wdata/h2.png",
                             "wdata/xn.png", "wdata/xh.png", "wdata/xw.png"}) {
      WritePicture(name);
    }
    WriteText("wdata/site.url", "[InternetShortcut]\n");
    WriteText("moregames.url", "[InternetShortcut]\n");
  }

  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  static void WritePicture(const std::string& name) {
    platform::Image image;
    image.width = 4;
    image.height = 3;
    image.pixels.assign(12, 0xFF336699u);
    ASSERT_TRUE(platform::SavePng(image, name));
  }

  static void WriteText(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }

  // Two link buttons and the exit button; the countdown line and the font lines vary.
  static std::string Config(const std::string& countdown = "5", const std::string& fontLines = "TRUE\n18\n") {
    return "3\n"
           "wdata/back.png\n"
           "10 20 0 0\n"
           "12 22 100 40\n"
           "wdata/n1.png\n"
           "wdata/h1.png\n"
           "wdata/site.url\n"
           "  30 40 7 7\r\n"  // leading spaces and a Windows line end are fine
           "32 42 100 40 trailing words\n"
           "wdata/n2.png\n"
           "wdata/h2.png\n"
           "moregames.url\n"
           "500 400 0 0\n"
           "502 402 120 50\n"
           "505 405 0 0\n"
           "wdata/xn.png\n"
           "wdata/xh.png\n"
           "wdata/xw.png\n"
           "560 427\n" +
           countdown + "\n" + "255 128 0\n" + fontLines;
  }

  online::TShareScreen Load(const std::string& text) {
    WriteText(online::kShareConfigFile, text);
    online::TShareScreen screen;
    EXPECT_TRUE(screen.LoadConfig());
    return screen;
  }

  platform::HeadlessBackend backend;
  engine::TApplication application{backend};

 private:
  fs::path previous_;
  fs::path folder_;
};

TEST_F(ShareScreenTest, ReadsButtonsCountdownAndFont) {
  const online::TShareScreen screen = Load(Config());
  ASSERT_TRUE(screen.HasContent);
  EXPECT_EQ(screen.ButtonCount, 3);
  ASSERT_EQ(screen.Buttons.size(), 3u);
  const auto& link = screen.Buttons[0];
  EXPECT_EQ(link.HoverX, 10);
  EXPECT_EQ(link.HoverY, 20);
  EXPECT_EQ(link.HotX, 12);
  EXPECT_EQ(link.HotY, 22);
  EXPECT_EQ(link.HotWidth, 100);
  EXPECT_EQ(link.HotHeight, 40);
  EXPECT_EQ(link.Target, "wdata/site.url");
  EXPECT_EQ(link.IdleFile, "wdata/n1.png");
  EXPECT_EQ(link.IdleX, 12);
  EXPECT_TRUE(link.Active);
  EXPECT_EQ(screen.Buttons[1].HoverX, 30);
  EXPECT_EQ(screen.Buttons[1].HotWidth, 100);
  const auto& exit = screen.Buttons[2];
  EXPECT_TRUE(exit.IsExit());
  EXPECT_FALSE(exit.Active);
  EXPECT_EQ(exit.IdleX, 505);
  EXPECT_EQ(exit.IdleY, 405);
  EXPECT_EQ(exit.IdleFile, "wdata/xw.png");
  // Pictures go in as hover, normal, idle for each button (a link's normal one twice), then the
  // background.
  EXPECT_EQ(link.HoverImage, 0);
  EXPECT_EQ(link.NormalImage, 1);
  EXPECT_EQ(link.IdleImage, 2);
  EXPECT_EQ(exit.HoverImage, 6);
  EXPECT_EQ(exit.IdleImage, 8);
  EXPECT_EQ(screen.BackgroundIndex, 9);
  EXPECT_EQ(screen.CountdownX, 560);
  EXPECT_EQ(screen.CountdownY, 427);
  EXPECT_EQ(screen.HoldFrames, 400);
  EXPECT_EQ(screen.CountdownColor[0], 255);
  EXPECT_EQ(screen.CountdownColor[1], 128);
  EXPECT_EQ(screen.CountdownColor[2], 0);
  EXPECT_TRUE(screen.FixedFontSize);
  EXPECT_EQ(screen.FontSize, 18);
}

TEST_F(ShareScreenTest, FontLineMustBeUpperCaseTrue) {
  const online::TShareScreen derived = Load(Config("5", "True\n18\n"));
  EXPECT_TRUE(derived.HasContent);
  EXPECT_FALSE(derived.FixedFontSize);
  EXPECT_EQ(derived.FontSize, 0);
  // Without "TRUE" the size line is not needed.
  EXPECT_TRUE(Load(Config("5", "no\n")).HasContent);
  // With it, it is.
  EXPECT_FALSE(Load(Config("5", "TRUE\n")).HasContent);
}

TEST_F(ShareScreenTest, FaultsMakeTheScreenEmpty) {
  struct Case {
    std::string from, to;
  };
  const Case cases[] = {
      {"12 22 100 40", "12  22 100 40"},  // two spaces between numbers
      {"12 22 100 40", "12 22 100"},      // too few numbers
      {"12 22 100 40", "12 22 1O0 40"},   // not a number
      {"12 22 100 40", "12 22 0x10 40"},  // not decimal
      {"12 22 100 40", ""},               // an empty number line
      {"wdata/h1.png", "wdata/none.png"}, // a picture that is not there
      {"wdata/site.url", "wdata"},        // a target that is a folder
      {"wdata/xw.png", "wdata/site.url"}, // a picture file that is no picture
      {"wdata/back.png", " "},            // an empty file name
      {"560 427", "560"},
  };
  for (const Case& c : cases) {
    std::string text = Config();
    text.replace(text.find(c.from), c.from.size(), c.to);
    EXPECT_FALSE(Load(text).HasContent) << c.to;
  }
  // A file that ends early.
  const std::string whole = Config();
  EXPECT_FALSE(Load(whole.substr(0, whole.find("255 128 0"))).HasContent);
  EXPECT_FALSE(Load("").HasContent);
}

TEST_F(ShareScreenTest, MissingFileLeavesNothingToShow) {
  online::TShareScreen screen;
  EXPECT_TRUE(screen.LoadConfig());
  EXPECT_FALSE(screen.HasContent);
  EXPECT_TRUE(screen.Buttons.empty());
}

TEST_F(ShareScreenTest, CountdownCountsDownAndFreesTheExit) {
  struct Case {
    const char* first;
    int holdFrames;
    std::map<int, int> framesPerNumber;
    int liveFrame;  // the frame of state 28 (counted from 1) in which the exit button goes live
  };
  const Case cases[] = {
      {"5", 400, {{5, 10}, {4, 100}, {3, 100}, {2, 100}, {1, 89}}, 400},
      {"1", 0, {}, 1},
      {"0", 0, {}, 1},   // below 1 counts as 1: the exit stays possible
      {"-7", 0, {}, 1},
  };
  for (const Case& c : cases) {
    online::TShareScreen screen = Load(Config(c.first));
    ASSERT_TRUE(screen.HasContent) << c.first;
    EXPECT_EQ(screen.HoldFrames, c.holdFrames) << c.first;
    std::map<int, int> seen;
    int live = 0;
    for (int frame = 1; frame <= 1000 && live == 0; ++frame) {
      screen.AdvanceCountdown();
      screen.UpdateHover(0, 0);
      screen.DrawScreen();
      if (screen.Buttons.back().Active) {
        live = frame;
      } else {
        ++seen[screen.CountdownNumber()];
      }
    }
    EXPECT_EQ(seen, c.framesPerNumber) << c.first;
    EXPECT_EQ(live, c.liveFrame) << c.first;
  }
}

TEST_F(ShareScreenTest, HoverIncludesTheEdgesAndClicksActivate) {
  online::TShareScreen screen = Load(Config());
  ASSERT_TRUE(screen.HasContent);
  int closeRequests = 0;
  screen.OnClose = [&] { ++closeRequests; };
  const auto& link = screen.Buttons[0];  // hot rectangle 12, 22, 100 x 40
  struct Case {
    int x, y;
    bool hover;
  };
  for (const Case& c : {Case{12, 22, true}, Case{112, 62, true}, Case{11, 30, false}, Case{113, 30, false},
                        Case{50, 21, false}, Case{50, 63, false}}) {
    screen.UpdateHover(c.x, c.y);
    EXPECT_EQ(link.Hover, c.hover) << c.x << "," << c.y;
  }

  screen.UpdateHover(50, 40);
  screen.ActivateHovered();
  ASSERT_EQ(backend.OpenedFiles().size(), 1u);
  EXPECT_EQ(backend.OpenedFiles()[0], fs::canonical("wdata/site.url").string());
  EXPECT_EQ(closeRequests, 0);

  screen.UpdateHover(600, 600);  // over nothing
  screen.ActivateHovered();
  EXPECT_EQ(backend.OpenedFiles().size(), 1u);

  // The exit button asks to close whenever it is pressed; the form grants it only after the countdown.
  screen.UpdateHover(502, 402);
  screen.ActivateHovered();
  EXPECT_EQ(closeRequests, 1);
}

TEST_F(ShareScreenTest, LinksOpenOnlyFilesOfTheGameFolder) {
  WriteText("-n.url", "x");
  fs::create_directories("sub");
  fs::create_symlink("/etc/hostname", "sub/outside.url");
  EXPECT_TRUE(online::OpenLink("moregames.url"));
  EXPECT_TRUE(online::OpenLink("-n.url"));
  EXPECT_FALSE(online::OpenLink("website.url"));       // not there
  EXPECT_FALSE(online::OpenLink("wdata"));             // a folder
  EXPECT_FALSE(online::OpenLink("../moregames.url"));  // outside
  EXPECT_FALSE(online::OpenLink("/etc/hostname"));
  EXPECT_FALSE(online::OpenLink("sub/outside.url"));
  EXPECT_FALSE(online::OpenPlayLink());
  WriteText("play.url", "x");
  EXPECT_TRUE(online::OpenPlayLink());
  const std::vector<std::string> expected = {fs::canonical("moregames.url").string(),
                                             fs::canonical("-n.url").string(), fs::canonical("play.url").string()};
  EXPECT_EQ(backend.OpenedFiles(), expected);
  // Texts given to the opener as they are must not pass for its options.
  EXPECT_FALSE(online::OpenWithShell("--help"));
  EXPECT_FALSE(online::OpenWithShell(""));
}

}  // namespace
