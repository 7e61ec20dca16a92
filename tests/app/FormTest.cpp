// The main form through the headless game: key flags across frames, state dispatch, the intro's
// length, and the close box.

#include "app/GameHarness.h"
#include "app/SettingsFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using app::TForm1;

// Runs the main form on the headless backend, without a real window, and reads back its key flags,
// screen state, message boxes and saved files. Events are queued on the backend under a frame
// number, RunFrames turns the loop through those frames, and the checks then look at the form, so
// an event has to be queued before its frame runs. The start-up tests make their own harness or
// form, because they need a failing window, another working folder or a player's folder. The
// saving tests run two games in turn over one temporary folder: the first writes, the second must
// read the same values back.
class FormTest : public ::testing::Test {
 protected:
  FormTest() : game({}, MakeOptions()) {}
  // Static because the constructor calls it while game is still being built. The fixed seed keeps
  // runs repeatable.
  static app::TFormOptions MakeOptions() {
    app::TFormOptions o;
    o.seed = 1;
    return o;
  }
  void SetUp() override { ASSERT_TRUE(game.Start()); }
  TForm1& Form() { return game.Form(); }

  app::GameHarness game;
};

TEST_F(FormTest, KeyFlagsFollowPressesAndReleasesBetweenFrames) {
  // On the first-player screen, which leaves these keys alone (any key would end the logos).
  Form().LeaveState(app::ssIntro);
  Form().EnterState(app::ssFirstPlayer);
  game.Backend().PressKey(3, 'A');
  platform::Event down;
  down.type = platform::Event::Type::KeyDown;
  down.key = platform::vk::kLeft;
  game.Backend().AddEvent(5, down);
  platform::Event up = down;
  up.type = platform::Event::Type::KeyUp;
  game.Backend().AddEvent(8, up);

  game.RunFrames(4);                      // frames 0..3
  EXPECT_TRUE(Form().KeysReleased['A']);  // pressed and released between frames: seen once
  EXPECT_FALSE(Form().KeysDown['A']);
  // Frames 4 and 5 run here, so the Left press queued for frame 5 has just arrived and its release
  // at frame 8 is still waiting.
  game.RunFrames(2);  // frame 5: Left held
  EXPECT_TRUE(Form().KeysDown[platform::vk::kLeft]);
  EXPECT_FALSE(Form().KeysReleased[platform::vk::kLeft]);
  game.RunFrames(3);  // frame 8: released
  EXPECT_FALSE(Form().KeysDown[platform::vk::kLeft]);
  EXPECT_TRUE(Form().KeysReleased[platform::vk::kLeft]);
  EXPECT_TRUE(Form().KeysReleased['A']);  // nobody consumed it

  // Codes outside 0..255 are not stored.
  Form().FormKeyDown(300);
  // One code from each side of the range: 300 lies above it, -1 below.
  Form().FormKeyUp(-1);
}

TEST_F(FormTest, IntroLasts485FramesThenAsksForTheFirstPlayer) {
  game.RunFrames(TForm1::kIntroFrames - 1);
  EXPECT_EQ(Form().ScreenState, app::ssIntro);
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssFirstPlayer);
  // One present per frame, counting the frame that switches the screen.
  EXPECT_EQ(game.Backend().Recorder()->PresentCount(), static_cast<uint64_t>(TForm1::kIntroFrames));
}

TEST_F(FormTest, IntroGoesToTheMainMenuWhenAProfileExists) {
  // Set after Start, so the choice of the next screen has to use the count as it stands when the
  // intro ends. The count alone decides; no name is added.
  Form().Profiles.PlayerCount = 1;
  game.RunFrames(TForm1::kIntroFrames);
  EXPECT_EQ(Form().ScreenState, app::ssMainMenu);
}

TEST_F(FormTest, DispatchTakesTheCodeModulo128AndIgnoresUnknownCodes) {
  game.RunFrames(1);
  // The slide counter serves as the witness: it moves only if the intro's frame handler ran. It
  // must stay at 1 through the unknown codes and reach 2 with code 131, since 131 modulo 128 is 3.
  EXPECT_EQ(Form().MenuSlideFrame(), 1);
  for (int unknown : {2, 5, 11, 127}) {
    Form().EnterState(unknown);
    Form().StateFrame(unknown);
    Form().LeaveState(unknown);
  }
  EXPECT_EQ(Form().ScreenState, app::ssIntro);
  EXPECT_EQ(Form().MenuSlideFrame(), 1);
  Form().StateFrame(app::ssIntro + 128);  // the same handler as code 3
  EXPECT_EQ(Form().MenuSlideFrame(), 2);
  Form().EnterState(app::ssMainMenu + 256);
  // The state is stored already reduced, not as the raw code with 256 added.
  EXPECT_EQ(Form().ScreenState, app::ssMainMenu);
}

TEST_F(FormTest, TheCloseBoxAsksBeforeTheGameEnds) {
  platform::Event close;
  close.type = platform::Event::Type::CloseRequest;
  game.Backend().AddEvent(2, close);
  game.RunFrames(5);
  EXPECT_FALSE(game.Finished());
  EXPECT_FALSE(Form().Closed());
  EXPECT_EQ(Form().ScreenState, app::ssExitConfirm);
  // The loop keeps turning while the question is up: the request arrives in frame 2, and frames 3
  // and 4 still run.
  EXPECT_EQ(game.App().Turns(), 5u);
}

TEST(Harness, SameSeedSameDump) {
  auto run = [] {
    app::TFormOptions o;
    o.seed = 42;
    app::GameHarness g({}, o);
    // EXPECT, not ASSERT: a failed ASSERT returns without a value, which a lambda returning a
    // string cannot do.
    EXPECT_TRUE(g.Start());
    g.RunFrames(600);
    return g.DumpJson();
  };
  const std::string a = run();
  EXPECT_EQ(a, run());
  // 600 frames outlast the 485 of the intro, so with no profile the dump shows the first-player
  // screen, state 1.
  EXPECT_NE(a.find("\"screenState\":1"), std::string::npos) << a;
}

}  // namespace

namespace {

// A machine where the window cannot be made.
class NoWindowBackend : public platform::HeadlessBackend {
 public:
  // The null renderer signals the failure, and the text left in error is what the form must show
  // in its first message box.
  platform::Renderer* OpenWindow(const platform::WindowSettings&, std::string& error) override {
    error = "Could not create the game window: no display";
    return nullptr;
  }
};

TEST(FormStartUp, AFailedScreenIsReportedAndEndsWithExitCodeOne) {
  // Wired by hand so that the failing backend can be put in. The order of declaration matters: the
  // form is destroyed first and the backend last, after everything that refers to it.
  NoWindowBackend backend;
  engine::TApplication application(backend);
  app::TForm1 form(application);
  int code = 0;
  try {
    form.FormCreate();
  } catch (const engine::EFatalExit& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, 1);
  // ASSERT stops the test here if the count is wrong, since the next lines index into the list.
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  EXPECT_EQ(backend.MessageBoxes()[0].text, "Could not create the game window: no display");
  EXPECT_EQ(backend.MessageBoxes()[1].text, "This application will now exit.");
  EXPECT_TRUE(application.Terminated());
}

}  // namespace

namespace {

TEST(FormStartUp, WithoutTheMenuPicturesTheGameStopsWithAMessage) {
  // Start where there is no Data folder.
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "kartova_no_data";
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  app::GameHarness game;
  const bool started = game.Start();
  // Put back before the checks, because a failed ASSERT leaves the test early and the working
  // folder belongs to the whole process, later tests included.
  std::filesystem::current_path(home);
  EXPECT_FALSE(started);
  EXPECT_EQ(game.ExitCode(), 1);
  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Cannot be loaded - file error or file crypted!");
  EXPECT_NE(boxes[1].text.find("Data/data1.oil"), std::string::npos) << boxes[1].text;
  EXPECT_EQ(boxes[2].text, "This application will now exit.");
}

}  // namespace

#include "tests/support/GameFolder.h"

namespace {

TEST(FormStartUp, SettingsFileReadAtStartUp) {
  test_support::ScopedGameFolder folder;
  {
    // The inner block destroys the first game before the second starts, so the values can reach
    // the second only through the file.
    app::GameHarness first;
    ASSERT_TRUE(first.Start());
    first.Form().Profiles.Add("Ivan");
    first.Form().PlayerName = "Ivan";
    first.Form().MusicEnabled = false;
    first.Form().FullScreenMode = true;
    first.Form().WriteSettings();
  }
  EXPECT_FALSE(folder.Read("Config.cfg").empty());
  app::GameHarness second;
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.Form().PlayerName, "Ivan");
  EXPECT_EQ(second.Form().Profiles.PlayerCount, 1);
  EXPECT_FALSE(second.Form().MusicEnabled);
  // Full screen from the file is applied at once.
  EXPECT_TRUE(second.Form().AppliedFullScreen);
  // The form's own flag, the screen component and the renderer must agree; the flag alone would
  // not show that the switch reached the renderer.
  EXPECT_TRUE(second.Form().OmegaScreen1->FullScreen());
  EXPECT_TRUE(second.Backend().Recorder()->FullScreen());
  // The saved profile counts here too: with one player read from the file, the intro leads to the
  // main menu.
  second.RunFrames(app::TForm1::kIntroFrames);
  EXPECT_EQ(second.Form().ScreenState, app::ssMainMenu);
}

}  // namespace

namespace {

TEST(FormStartUp, ProgressFileReadAtStartUpAndAvailabilityFollowsIt) {
  test_support::ScopedGameFolder folder;
  {
    app::GameHarness first;
    ASSERT_TRUE(first.Start());
    // No progress file: all five trucks and the first three tracks.
    const auto& c = first.Form().Race->Catalogues;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(c.CarTypes[i].Available) << i;
    EXPECT_TRUE(c.Tracks[2].Available);
    EXPECT_FALSE(c.Tracks[3].Available);
    first.Form().Race->Score = 777;
    // These are counts, while the arrays start at 0: 2 trucks means indexes 0 and 1, and 6 tracks
    // means 0 to 5. The second game is therefore checked on both sides of each limit.
    first.Form().Race->Catalogues.TrucksAvailable = 2;
    first.Form().Race->Catalogues.TracksAvailable = 6;
    first.Form().Race->Catalogues.UnlockStage = 1;
    first.Form().Race->Catalogues.Tracks[1].BestSeconds = 42;
    first.Form().WriteProgress();
  }
  app::GameHarness second;
  ASSERT_TRUE(second.Start());
  const auto& race = *second.Form().Race;
  EXPECT_EQ(race.Score, 777);
  EXPECT_EQ(race.Catalogues.UnlockStage, 1);
  EXPECT_EQ(race.Catalogues.Tracks[1].BestSeconds, 42);
  EXPECT_TRUE(race.Catalogues.CarTypes[1].Available);
  EXPECT_FALSE(race.Catalogues.CarTypes[2].Available);
  EXPECT_TRUE(race.Catalogues.Tracks[5].Available);
  EXPECT_FALSE(race.Catalogues.Tracks[6].Available);
  // Track 0 was given no time, so the mark for "no best time" must survive the round trip.
  EXPECT_EQ(race.Catalogues.Tracks[0].BestMinutes, game::TCatalogues::kNoBestTimeMinutes);
}

}  // namespace

namespace {

unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type and keeps the permission, set-id and sticky bits. If stat fails,
  // the zeroed structure gives 0, which matches none of the expected modes.
  return st.st_mode & 07777;
}

// The game's files go to the player's folder, made private on the first save; the game folder it
// runs in gets nothing.
TEST(FormStartUp, SettingsAndProgressLiveInThePlayersFolder) {
  test_support::ScopedGameFolder folder;
  app::TFormOptions options;
  // Several levels deep, and none of them exists yet, so saving has to make the whole chain.
  options.userFolder = folder.Path() / "home/.local/share/kartova";
  {
    app::GameHarness first({}, options);
    ASSERT_TRUE(first.Start());
    first.Form().PlayerName = "Ivan";
    first.Form().Race->Score = 321;
    first.Form().WriteSettings();
    first.Form().WriteProgress();
    EXPECT_TRUE(first.Backend().MessageBoxes().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / app::kSettingsFile));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / app::kProgressFile));
  // The outermost new folder must be private as well, not just the last one. 0700 lets only the
  // owner in; 0600 lets only the owner read and write.
  EXPECT_EQ(ModeOf(folder.Path() / "home"), 0700u);
  EXPECT_EQ(ModeOf(options.userFolder), 0700u);
  EXPECT_EQ(ModeOf(options.userFolder / app::kSettingsFile), 0600u);
  EXPECT_EQ(ModeOf(options.userFolder / app::kProgressFile), 0600u);

  app::GameHarness second({}, options);
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.Form().PlayerName, "Ivan");
  EXPECT_EQ(second.Form().Race->Score, 321);
}

TEST(FormStartUp, APlayersFolderThatCannotBeMadeIsReportedWhenSaving) {
  test_support::ScopedGameFolder folder;
  // A plain file in the place of a parent folder makes creation fail whatever rights the test runs
  // with. The temporary stream closes at the end of the statement, so the file is there before the
  // game starts.
  std::ofstream(folder.Path() / "home") << "a file where a folder should be";
  app::TFormOptions options;
  options.userFolder = folder.Path() / "home/kartova";
  app::GameHarness game({}, options);
  // Start-up still succeeds with this folder; the single message expected below comes from the
  // save.
  ASSERT_TRUE(game.Start());
  game.Form().WriteSettings();
  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(
      boxes[0].text.find("Could not save the settings in " + (options.userFolder / "Config.cfg").string()),
      std::string::npos)
      << boxes[0].text;
  // The game goes on.
  game.RunFrames(10);
  EXPECT_FALSE(game.Finished());
}

}  // namespace
