#include "engine/Application.h"
#include "engine/OmegaFont.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaScreen.h"
#include "online/GoToLink.h"
#include "online/ShareScreen.h"
#include "platform/HeadlessBackend.h"
#include "platform/ImageCodec.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A game folder of its own for each test: the screen reads and opens files relative to it.
class ShareScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("kartova_share_" + std::to_string(::getpid()) + "_" +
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
      {"12 22 100 40", "12  22 100 40"},   // two spaces between numbers
      {"12 22 100 40", "12 22 100"},       // too few numbers
      {"12 22 100 40", "12 22 1O0 40"},    // not a number
      {"12 22 100 40", "12 22 0x10 40"},   // not decimal
      {"12 22 100 40", ""},                // an empty number line
      {"wdata/h1.png", "wdata/none.png"},  // a picture that is not there
      {"wdata/site.url", " "},             // an empty target
      {"wdata/xw.png", "wdata/site.url"},  // a picture file that is no picture
      {"wdata/back.png", " "},             // an empty file name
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
  // A whole configuration followed by 20 MiB of line ends: far larger than any real one, refused
  // unread like a damaged file.
  EXPECT_TRUE(Load(whole + std::string(1000, '\n')).HasContent);
  EXPECT_FALSE(Load(whole + std::string(20u << 20, '\n')).HasContent);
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
      {"0", 0, {}, 1},  // below 1 counts as 1: the exit stays possible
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
  EXPECT_EQ(backend.OpenedFiles()[0], (fs::current_path() / "wdata/site.url").string());
  EXPECT_EQ(closeRequests, 0);

  screen.UpdateHover(600, 600);  // over nothing
  screen.ActivateHovered();
  EXPECT_EQ(backend.OpenedFiles().size(), 1u);

  // The exit button asks to close whenever it is pressed; the form grants it only after the countdown.
  screen.UpdateHover(502, 402);
  screen.ActivateHovered();
  EXPECT_EQ(closeRequests, 1);
}

TEST_F(ShareScreenTest, AMissingTargetTakesOnlyItsOwnButtonAway) {
  for (const char* target : {"wdata/none.url", "wdata"}) {
    std::string text = Config();
    text.replace(text.find("wdata/site.url"), std::string("wdata/site.url").size(), target);
    online::TShareScreen screen = Load(text);
    ASSERT_TRUE(screen.HasContent) << target;
    ASSERT_EQ(screen.Buttons.size(), 3u);
    EXPECT_FALSE(screen.Buttons[0].Available) << target;
    EXPECT_TRUE(screen.Buttons[1].Available);
    // Neither the pointer nor the keys reach it.
    screen.UpdateHover(50, 40);
    EXPECT_FALSE(screen.Buttons[0].Hover);
    screen.ActivateHovered();
    screen.MoveHighlight(1);
    EXPECT_TRUE(screen.Buttons[1].Hover);
    screen.MoveHighlight(1);  // the exit button is not live yet: round to the same link
    EXPECT_TRUE(screen.Buttons[1].Hover);
    EXPECT_FALSE(screen.Buttons[0].Hover);
  }
  EXPECT_TRUE(backend.OpenedFiles().empty());
}

TEST_F(ShareScreenTest, KeysHighlightTheLiveButtonsAndPressTheExitWhenNoneIs) {
  online::TShareScreen screen = Load(Config("1"));
  int closeRequests = 0;
  screen.OnClose = [&] { ++closeRequests; };
  screen.DrawScreen();  // no countdown: the exit button is live
  screen.PressHighlighted();
  EXPECT_EQ(closeRequests, 1);
  screen.MoveHighlight(-1);  // from none, backwards: the last one
  EXPECT_TRUE(screen.Buttons[2].Hover);
  screen.MoveHighlight(1);  // round to the first
  EXPECT_TRUE(screen.Buttons[0].Hover);
  EXPECT_FALSE(screen.Buttons[2].Hover);
  screen.PressHighlighted();
  ASSERT_EQ(backend.OpenedFiles().size(), 1u);
  EXPECT_EQ(closeRequests, 1);
}

TEST_F(ShareScreenTest, AnOpenerThatIsMissingOrFailsIsReported) {
  backend.opener = platform::HeadlessBackend::Opener::Missing;
  EXPECT_FALSE(online::OpenLink("moregames.url"));
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_NE(backend.MessageBoxes()[0].text.find("moregames.url"), std::string::npos);
  EXPECT_NE(backend.MessageBoxes()[0].text.find("xdg-open"), std::string::npos);

  backend.opener = platform::HeadlessBackend::Opener::Fails;
  EXPECT_TRUE(online::OpenLink("moregames.url"));
  EXPECT_EQ(backend.MessageBoxes().size(), 1u);  // it started; the failure comes later
  online::ReportFailedOpeners();
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  EXPECT_NE(backend.MessageBoxes()[1].text.find("moregames.url"), std::string::npos);
  online::ReportFailedOpeners();
  EXPECT_EQ(backend.MessageBoxes().size(), 2u);  // once

  EXPECT_TRUE(online::LinkAvailable("moregames.url"));
  EXPECT_FALSE(online::LinkAvailable("website.url"));
  EXPECT_FALSE(online::LinkAvailable("wdata"));
}

TEST_F(ShareScreenTest, LinksOpenOnlyFilesOfTheGameFolder) {
  WriteText("-n.url", "x");
  fs::create_directories("sub");
  WriteText("sub/inner.url", "x");
  EXPECT_TRUE(online::OpenLink("moregames.url"));
  EXPECT_TRUE(online::OpenLink("-n.url"));
  EXPECT_FALSE(online::OpenLink("website.url"));       // not there
  EXPECT_FALSE(online::OpenLink("wdata"));             // a folder
  EXPECT_FALSE(online::OpenLink("../moregames.url"));  // outside
  EXPECT_FALSE(online::OpenLink("/etc/hostname"));
  EXPECT_FALSE(online::OpenLink("sub/../../moregames.url"));
  EXPECT_TRUE(online::OpenLink("sub/./inner.url"));
  EXPECT_FALSE(online::OpenPlayLink());
  WriteText("play.url", "x");
  EXPECT_TRUE(online::OpenPlayLink());
  const fs::path here = fs::current_path();
  const std::vector<std::string> expected = {(here / "moregames.url").string(), (here / "-n.url").string(),
                                             (here / "sub/inner.url").string(), (here / "play.url").string()};
  EXPECT_EQ(backend.OpenedFiles(), expected);
  // Texts given to the opener as they are must not pass for its options.
  EXPECT_FALSE(online::OpenWithShell("--help"));
  EXPECT_FALSE(online::OpenWithShell(""));
}

// Links are followed to their real end: only files that really lie in the game folder are opened,
// by their real path, and never the game's own program.
TEST_F(ShareScreenTest, LinksAreFollowedAndOpenedOnlyWhenTheyEndInsideTheGameFolder) {
  const fs::path here = fs::current_path();
  const fs::path outside = here.parent_path() / (here.filename().string() + "_outside");
  fs::create_directories(outside);
  WriteText((outside / "secret.txt").string(), "x");
  fs::create_directories("sub");
  WriteText("sub/inner.url", "x");
  fs::create_symlink("/etc/passwd", "passwd.url");
  fs::create_symlink(outside / "secret.txt", "secret.url");
  fs::create_symlink("../" + outside.filename().string() + "/secret.txt", "relative.url");
  fs::create_symlink(outside, "away");  // a folder link on the way
  fs::create_symlink("wdata/site.url", "alias.url");
  fs::create_symlink("alias.url", "chain.url");
  fs::create_symlink(here / "sub", "inward");
  fs::create_symlink("/proc/self/exe", "program.url");
  // Each name, and the real path the opener gets (empty: refused).
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"passwd.url", ""},
      {"secret.url", ""},
      {"relative.url", ""},
      {"away/secret.txt", ""},
      {"program.url", ""},
      {"alias.url", (here / "wdata/site.url").string()},
      {"chain.url", (here / "wdata/site.url").string()},
      {"inward/inner.url", (here / "sub/inner.url").string()},
  };
  for (const auto& [name, opened] : cases) {
    SCOPED_TRACE(name);
    const size_t before = backend.OpenedFiles().size();
    EXPECT_EQ(online::OpenLink(name), !opened.empty());
    if (opened.empty()) {
      EXPECT_EQ(backend.OpenedFiles().size(), before);
    } else {
      ASSERT_EQ(backend.OpenedFiles().size(), before + 1);
      EXPECT_EQ(backend.OpenedFiles().back(), opened);
    }
  }
  fs::remove_all(outside);

  // The program itself, where it lies in the folder, by its own name or a hard link to it.
  const fs::path program = fs::read_symlink("/proc/self/exe");
  std::error_code ec;
  fs::create_hard_link(program, "game.url", ec);  // only where both lie on one filesystem
  if (!ec) {
    EXPECT_FALSE(online::OpenLink("game.url"));
  }
  fs::current_path(program.parent_path());
  EXPECT_FALSE(online::OpenLink(program.filename().string()));
  fs::current_path(here);
}

}  // namespace

namespace {

// The exit screen drawn on a screen with a device, pictures in an image list, countdown in a font.
class ShareScreenDrawTest : public ShareScreenTest {
 protected:
  void SetUp() override {
    ShareScreenTest::SetUp();
    display.SetWindow(&backend);
    display.Initialize();
    shareList.SetOmegaScreen(&display);
  }

  // One state-28 frame as the form runs it.
  void Frame(online::TShareScreen& screen, int mouseX, int mouseY) {
    display.Clear(0, 0, 0, 0);
    display.BeginScene();
    screen.AdvanceCountdown();
    screen.UpdateHover(mouseX, mouseY);
    screen.DrawScreen();
    display.EndScene();
  }

  // Texture and top-left corner of each quad of the last frame.
  struct Drawn {
    platform::TextureId texture;
    float x, y;
  };
  std::vector<Drawn> LastFrame() {
    std::vector<Drawn> quads;
    for (const auto& q : backend.Recorder()->LastFrame())
      quads.push_back({q.texture, q.corners[0].x, q.corners[0].y});
    return quads;
  }

  platform::TextureId TextureOf(int index) { return shareList.ImageList().Items(index)->Texture(); }

  engine::TOmegaScreen display{&application};
  engine::TOmegaImageList shareList;
  engine::TOmegaFont countdownFont{&display};
};

TEST_F(ShareScreenDrawTest, DrawsPicturesInTheirStatesAndTheCountdown) {
  WriteText(online::kShareConfigFile, Config("2", "no\n"));
  online::TShareScreen screen(&shareList, &countdownFont);
  screen.LoadConfig();
  ASSERT_TRUE(screen.HasContent);
  ASSERT_EQ(shareList.ImageList().Count(), 10);
  EXPECT_EQ(shareList.ImageList().Items(9)->Name, "wdata/back.png");
  EXPECT_FALSE(shareList.ImageList().Items(0)->Transparent);
  // The derived size: 0.6 of the exit button's 50-pixel height.
  EXPECT_EQ(countdownFont.FontName(), "Verdana");
  EXPECT_EQ(countdownFont.Size(), 30);
  // Without "TRUE" the colour line "255 128 0" reads red, blue, green.
  EXPECT_EQ(countdownFont.Red, 255);
  EXPECT_EQ(countdownFont.Green, 0);
  EXPECT_EQ(countdownFont.Blue, 128);

  Frame(screen, 50, 40);  // over the first link
  std::vector<Drawn> quads = LastFrame();
  ASSERT_EQ(quads.size(), 5u);  // background, three buttons, the countdown number
  const auto& b = screen.Buttons;
  EXPECT_EQ(quads[0].texture, TextureOf(screen.BackgroundIndex));
  EXPECT_EQ(quads[1].texture, TextureOf(b[0].HoverImage));
  EXPECT_EQ(quads[2].texture, TextureOf(b[1].NormalImage));
  EXPECT_EQ(quads[3].texture, TextureOf(b[2].IdleImage));
  // Positions: hover picture at the hover point, normal at the hot corner, waiting at the idle point.
  EXPECT_NEAR(quads[1].x - quads[0].x, 10, 0.01);
  EXPECT_NEAR(quads[1].y - quads[0].y, 20, 0.01);
  EXPECT_NEAR(quads[2].x - quads[0].x, 32, 0.01);
  EXPECT_NEAR(quads[3].x - quads[0].x, 505, 0.01);
  EXPECT_NEAR(quads[3].y - quads[0].y, 405, 0.01);
  // The number "2" centred on (560, 427).
  const int w = countdownFont.TextWidth("2");
  const int h = countdownFont.TextHeight("2");
  EXPECT_NEAR(quads[4].x, std::nearbyint(560 - w / 2.0), 0.51);
  EXPECT_NEAR(quads[4].y, std::nearbyint(427 - h / 2.0), 0.51);

  for (int i = 0; i < 99; ++i) Frame(screen, 600, 600);
  EXPECT_EQ(screen.HoldFrames, 0);
  EXPECT_TRUE(b[2].Active);  // live after this frame, drawn live from the next one
  Frame(screen, 600, 600);
  quads = LastFrame();
  ASSERT_EQ(quads.size(), 4u);  // no number any more
  EXPECT_EQ(quads[1].texture, TextureOf(b[0].NormalImage));
  EXPECT_EQ(quads[3].texture, TextureOf(b[2].NormalImage));
  Frame(screen, 503, 403);
  EXPECT_EQ(LastFrame()[3].texture, TextureOf(b[2].HoverImage));
}

TEST_F(ShareScreenDrawTest, FixedFontSizeComesFromItsLine) {
  WriteText(online::kShareConfigFile, Config("5", "TRUE\n21\n"));
  online::TShareScreen screen(&shareList, &countdownFont);
  screen.LoadConfig();
  EXPECT_EQ(countdownFont.Size(), 21);
  // With "TRUE" the colour line reads red, green, blue.
  EXPECT_EQ(countdownFont.Red, 255);
  EXPECT_EQ(countdownFont.Green, 128);
  EXPECT_EQ(countdownFont.Blue, 0);
}

}  // namespace
