// The results screen after a race: how often it saves the progress while it waits, and the count
// that Enter, Space, a click or the pad's A skips with the same final score.

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/RaceOverScreen.h"
#include "app/ScreenDriver.h"
#include "app/SettingsFiles.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUI.h"
#include "platform/Backend.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

namespace vk = platform::vk;

// Counts the renames onto one name in a folder: each is one finished save of that file.
class SaveCounter {
 public:
  SaveCounter(const std::string& folder, std::string name) : name_(std::move(name)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
  }
  ~SaveCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ready() const { return fd_ >= 0; }
  // Saves finished since the last call.
  int Take() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return count;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_ = -1;
  std::string name_;
};

class ResultsScreenTest : public ::testing::Test {
 protected:
  ResultsScreenTest() : game({}, Options()) {}
  static app::TFormOptions Options() {
    app::TFormOptions o;
    o.seed = 4;
    o.enterWinsRace = true;  // the race itself does not matter here
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(game.Start());
    test_support::StartCareer(Form());
    game.RunFrames(10);
  }
  app::TForm1& Form() { return game.Form(); }
  bool ButtonShown() {
    return Form().FindScreen<app::TRaceOverScreen>() != nullptr &&
           Form().FindScreen<app::TRaceOverScreen>()->NextRaceButton->Visible;
  }
  void WinRace() {
    app::PressKey(game, vk::kReturn);
    ASSERT_EQ(Form().ScreenState, app::ssRaceOver);
  }

  test_support::ScopedGameFolder folder;
  app::GameHarness game;
};

TEST_F(ResultsScreenTest, TheProgressIsSavedWhenTheResultsOpenAndOnceTheBonusIsCountedNotWhileTheyWait) {
  SaveCounter saves(folder.Path().string(), app::kProgressFile);
  ASSERT_TRUE(saves.Ready());
  WinRace();
  EXPECT_EQ(saves.Take(), 1) << "the results opened";
  // The count: nothing more until it is done.
  ASSERT_TRUE(game.RunUntil([&] { return ButtonShown(); }, 2000));
  EXPECT_EQ(saves.Take(), 1) << "the bonus counted in, with its unlock";
  app::TProgressData saved;
  ASSERT_TRUE(app::ParseProgress(folder.Read(app::kProgressFile), saved));
  EXPECT_EQ(saved.Score, Form().Race->Score);
  EXPECT_GT(saved.UnlockStage, 0) << "the first unlock comes with the bonus";
  // Half a minute on the waiting screen writes nothing.
  game.RunFrames(90 * 30);
  EXPECT_EQ(saves.Take(), 0);
}

// Each way of skipping ends the count at once with the score the full count reaches.
TEST(ResultsSkipTest, EnterSpaceAClickOrThePadsAFinishTheCountWithTheSameScore) {
  struct Case {
    const char* name;
    std::function<void(app::GameHarness&)> skip;  // null: the count runs to its end
  };
  const auto pressPadA = [](app::GameHarness& game) {
    platform::Event e;
    e.type = platform::Event::Type::PadButtonDown;
    e.padButton = platform::PadButton::A;
    game.Form().FormPadEvent(e);
    e.type = platform::Event::Type::PadButtonUp;
    game.Form().FormPadEvent(e);
    game.RunFrames(1);
  };
  const std::vector<Case> cases = {
      {"no skip", nullptr},
      {"Enter", [](app::GameHarness& game) { app::PressKey(game, vk::kReturn); }},
      {"Space", [](app::GameHarness& game) { app::PressKey(game, vk::kSpace); }},
      {"click",
       [](app::GameHarness& game) {
         game.Backend().Click(game.Backend().Frame() + 1, 700, 100);
         game.RunFrames(1);
       }},
      {"pad A", pressPadA},
  };
  int32_t fullScore = -1;
  int32_t fullUnlock = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScopedGameFolder folder;
    app::TFormOptions options;
    options.seed = 4;
    options.enterWinsRace = true;
    app::GameHarness game({}, options);
    ASSERT_TRUE(game.Start());
    if (std::strcmp(c.name, "pad A") == 0) {
      platform::Event plug;
      plug.type = platform::Event::Type::PadAdded;
      game.Form().FormPadEvent(plug);
    }
    test_support::StartCareer(game.Form());
    game.RunFrames(10);
    app::PressKey(game, vk::kReturn);
    app::TForm1& form = game.Form();
    ASSERT_EQ(form.ScreenState, app::ssRaceOver);
    const auto shown = [&] {
      return form.FindScreen<app::TRaceOverScreen>() != nullptr &&
             form.FindScreen<app::TRaceOverScreen>()->NextRaceButton->Visible;
    };
    if (c.skip) {
      game.RunFrames(80);  // a line or so shown
      ASSERT_FALSE(shown());
      c.skip(game);
      ASSERT_EQ(form.ScreenState, app::ssRaceOver) << "the skip does not go on to the next race";
      EXPECT_TRUE(shown()) << "the count is over at once";
      EXPECT_EQ(form.FindScreen<app::TRaceOverScreen>()->ResultsStep, app::TRaceOverScreen::kResultLines);
      EXPECT_EQ(form.Race->RaceBonus, 0);
    } else {
      ASSERT_TRUE(game.RunUntil(shown, 2000));
      fullScore = form.Race->Score;
      fullUnlock = form.Race->Catalogues.UnlockStage;
    }
    EXPECT_EQ(form.Race->Score, fullScore);
    EXPECT_EQ(form.Race->Catalogues.UnlockStage, fullUnlock);
    // What the count shows stays put, and the next press goes on.
    game.RunFrames(5);
    EXPECT_EQ(form.Race->Score, fullScore);
    app::PressKey(game, vk::kReturn);
    EXPECT_EQ(form.ScreenState, app::ssRace);
    EXPECT_EQ(form.Race->Level, 2);
  }
  EXPECT_GT(fullScore, 0);
}

}  // namespace
