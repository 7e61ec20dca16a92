// The two players' keys: the defaults, the refusals, the file they are kept in, and the race input
// they give.

#include "app/PlayerControls.h"
#include "platform/Backend.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace vk = platform::vk;
using app::TBindResult;
using app::TPlayerControls;
using app::TRaceAction;

// Checks the table in both directions: Key gives the key of a player's action, and Holder gives
// the player and action of a key. Holder names a single slot, so two defaults sharing a key would
// fail for one of their rows.
TEST(PlayerControlsTest, DefaultsAreTheArrowsAndWasdWithTheirSidesModifiers) {
  const TPlayerControls c = TPlayerControls::Defaults();
  struct Case {
    int32_t player;
    TRaceAction action;
    int key;
  };
  const Case cases[] = {
      {0, TRaceAction::Accelerate, vk::kUp},
      {0, TRaceAction::Brake, vk::kDown},
      {0, TRaceAction::Left, vk::kLeft},
      {0, TRaceAction::Right, vk::kRight},
      {0, TRaceAction::Handbrake, app::sidekey::kRightControl},
      {0, TRaceAction::Horn, app::sidekey::kRightShift},
      {0, TRaceAction::Pause, 'P'},
      {1, TRaceAction::Accelerate, 'W'},
      {1, TRaceAction::Brake, 'S'},
      {1, TRaceAction::Left, 'A'},
      {1, TRaceAction::Right, 'D'},
      {1, TRaceAction::Handbrake, app::sidekey::kLeftControl},
      {1, TRaceAction::Horn, app::sidekey::kLeftShift},
      {1, TRaceAction::Pause, 'Q'},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Key(k.player, k.action), k.key)
        << "player " << k.player << " action " << static_cast<int>(k.action);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(c.Holder(k.key).has_value());
    EXPECT_EQ(*c.Holder(k.key), (app::TActionSlot{k.player, k.action}));
  }
}

// Each row asks for one change that must not happen. Rebinding an action to the key it already has
// reports Unchanged rather than Taken, since the holder found is that same action.
TEST(PlayerControlsTest, AKeyTakenOrAMenuKeyIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    int32_t player;
    TRaceAction action;
    int key;
    TBindResult result;
  };
  const Case cases[] = {
      {"the other player's key", 0, TRaceAction::Horn, 'W', TBindResult::Taken},
      {"another action's key of the same player", 1, TRaceAction::Left, 'D', TBindResult::Taken},
      {"Esc", 0, TRaceAction::Pause, vk::kEscape, TBindResult::MenuKey},
      {"Enter", 1, TRaceAction::Horn, vk::kReturn, TBindResult::MenuKey},
      {"F11", 1, TRaceAction::Horn, vk::kF1 + 10, TBindResult::MenuKey},
      {"no key", 0, TRaceAction::Brake, 0, TBindResult::NotAKey},
      {"beyond the keys", 0, TRaceAction::Brake, 300, TBindResult::NotAKey},
      {"its own key", 0, TRaceAction::Brake, vk::kDown, TBindResult::Unchanged},
  };
  for (const Case& k : cases) {
    // A fresh set for each row, so that a wrongly accepted key in one row cannot alter the outcome
    // of the next.
    TPlayerControls c = TPlayerControls::Defaults();
    EXPECT_EQ(c.Bind(k.player, k.action, k.key), k.result) << k.what;
    // Compares the whole set, so a refusal that had already freed the old key or moved another
    // action would show here.
    EXPECT_EQ(c, TPlayerControls::Defaults()) << k.what;
  }
}

TEST(PlayerControlsTest, AFreeKeyIsTakenAndTheOldOneFreed) {
  TPlayerControls c = TPlayerControls::Defaults();
  ASSERT_EQ(c.Bind(1, TRaceAction::Horn, 'E'), TBindResult::Bound);
  EXPECT_EQ(c.Key(1, TRaceAction::Horn), 'E');
  EXPECT_FALSE(c.Holder(app::sidekey::kLeftShift).has_value());
  // The freed key can go to someone else now.
  EXPECT_EQ(c.Bind(0, TRaceAction::Pause, app::sidekey::kLeftShift), TBindResult::Bound);
}

// Both players are filled from the same two flag arrays, indexed by key code; only the bindings
// passed in tell them apart. The left Ctrl release therefore reaches player 2's handbrake but not
// player 1's, which is on right Ctrl.
TEST(PlayerControlsTest, TheRaceInputFollowsTheChosenKeys) {
  TPlayerControls c = TPlayerControls::Defaults();
  ASSERT_EQ(c.Bind(1, TRaceAction::Accelerate, 'I'), TBindResult::Bound);
  // The braces start every flag at false; the checks for controls not held or not released rely on
  // that.
  app::TKeyFlags down{};
  app::TKeyFlags released{};
  down['I'] = true;
  down['W'] = true;  // no longer the second player's
  down[vk::kUp] = true;
  released[app::sidekey::kLeftControl] = true;
  const game::TDriverInput second = app::FillDriverInput(c.Bindings(1), down, released);
  EXPECT_TRUE(second.IsHeld(game::TControl::Accelerate));
  EXPECT_TRUE(second.WasReleased(game::TControl::Handbrake));
  EXPECT_FALSE(second.IsHeld(game::TControl::Brake));
  const game::TDriverInput first = app::FillDriverInput(c.Bindings(0), down, released);
  EXPECT_TRUE(first.IsHeld(game::TControl::Accelerate));
  EXPECT_FALSE(first.WasReleased(game::TControl::Handbrake));
}

// Going from key to name and back for the whole range also proves the names distinct: if two keys
// shared a name, one of them would read back as the other.
TEST(PlayerControlsTest, KeyNamesReadBack) {
  // Starts at 1 because 0 is the value of an action without a key.
  for (int key = 1; key < vk::kKeyCount; ++key) {
    const std::string name = app::KeyName(key);
    const std::optional<int> back = app::KeyFromName(name);
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_EQ(*back, key) << name;
  }
  // Reading is looser than writing: all lower case and surrounding spaces are accepted.
  EXPECT_EQ(app::KeyFromName("rightctrl"), app::sidekey::kRightControl);
  EXPECT_EQ(app::KeyFromName(" w "), 'W');
  for (const char* bad : {"", "F13", "Nothing", "vk256", "vk0", "ctrl+x"})
    EXPECT_FALSE(app::KeyFromName(bad).has_value()) << bad;
}

TEST(PlayerControlsTest, TheFileKeepsEveryChoiceIncludingSwappedKeys) {
  TPlayerControls c = TPlayerControls::Defaults();
  // Left and right swapped the only way the refusals allow: through a free key.
  ASSERT_EQ(c.Bind(0, TRaceAction::Left, 'K'), TBindResult::Bound);
  // Works only after the line before has freed the left arrow; bound first, it would be refused as
  // Taken. It frees the right arrow in turn for the next step, which leaves K unused.
  ASSERT_EQ(c.Bind(0, TRaceAction::Right, vk::kLeft), TBindResult::Bound);
  ASSERT_EQ(c.Bind(0, TRaceAction::Left, vk::kRight), TBindResult::Bound);
  ASSERT_EQ(c.Bind(1, TRaceAction::Pause, vk::kF1 + 4), TBindResult::Bound);
  // Starts from the defaults on purpose. There each arrow is still held by the opposite action, so
  // binding the file's lines one by one on top of them would refuse the first of the two swapped
  // lines.
  TPlayerControls read = TPlayerControls::Defaults();
  EXPECT_TRUE(app::ParseControls(app::FormatControls(c), read));
  EXPECT_EQ(read, c);
}

// The file's lines claim keys in order, and the defaults then fill the actions still without one.
// Player 2's brake loses H to the earlier line and so falls back to its default. One bad line
// makes the result false, but the good lines still count.
TEST(PlayerControlsTest, DamagedLinesLeaveTheirActionsToTheDefaultsWhereFree) {
  const std::string text =
      "player1.horn = H\n"           // fine
      "player2.brake = H\n"          // taken by the line before: refused
      "player2.left = Esc\n"         // a menu key: refused
      "player3.left = X\n"           // no such player
      "player1.jump = X\n"           // no such action
      "player2.horn = RightShift\n"  // fine: player 1's default horn key was given away above
      "nonsense\n";
  TPlayerControls c;
  EXPECT_FALSE(app::ParseControls(text, c));
  const TPlayerControls d = TPlayerControls::Defaults();
  EXPECT_EQ(c.Key(0, TRaceAction::Horn), 'H');
  EXPECT_EQ(c.Key(1, TRaceAction::Horn), app::sidekey::kRightShift);
  EXPECT_EQ(c.Key(1, TRaceAction::Brake), d.Key(1, TRaceAction::Brake));
  EXPECT_EQ(c.Key(1, TRaceAction::Left), d.Key(1, TRaceAction::Left));
  EXPECT_EQ(c.Key(0, TRaceAction::Accelerate), d.Key(0, TRaceAction::Accelerate));
  // Every key still drives one action only.
  for (int32_t p = 0; p < app::kControlPlayers; ++p) {
    for (int32_t a = 0; a < app::kRaceActionCount; ++a) {
      const int key = c.Key(p, static_cast<TRaceAction>(a));
      // Must come before the Holder check, which dereferences its result. No action ends up empty
      // here: the accepted lines use only H and right Shift, and right Shift's default owner has
      // moved to H.
      ASSERT_NE(key, 0);
      EXPECT_EQ(*c.Holder(key), (app::TActionSlot{p, static_cast<TRaceAction>(a)}));
    }
  }
}

// A default never takes a key back from the file. Up goes to player 2, so player 1's accelerate
// stays at 0, and the parse reports false although its only line was accepted.
TEST(PlayerControlsTest, AnActionWhoseDefaultKeyWasTakenIsLeftWithoutOne) {
  TPlayerControls c;
  // The file gives player 1's accelerate key to player 2 and says nothing of player 1's.
  EXPECT_FALSE(app::ParseControls("player2.accelerate = Up\n", c));
  EXPECT_EQ(c.Key(1, TRaceAction::Accelerate), vk::kUp);
  EXPECT_EQ(c.Key(0, TRaceAction::Accelerate), 0);
}

// Gives each test a folder path of its own, built from the process id and the test's name, so that
// test processes running side by side do not meet.
class ControlsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kartova-controls-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left and does not create the folder, so the test starts
    // without one and SaveControls has to make it.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(ControlsFolderTest, ChosenKeysSurviveARestartAndLeaveTheOtherFilesAlone) {
  EXPECT_EQ(app::LoadControls(folder_), TPlayerControls::Defaults()) << "no file yet";
  TPlayerControls c = TPlayerControls::Defaults();
  ASSERT_EQ(c.Bind(0, TRaceAction::Handbrake, vk::kSpace), TBindResult::Bound);
  std::string error;
  ASSERT_TRUE(app::SaveControls(folder_, c, error)) << error;
  EXPECT_EQ(app::LoadControls(folder_), c);
  // A file of its own: nothing else is written into the folder.
  int files = 0;
  // Would also catch a temporary file left behind by the save.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename(), app::kControlsFile);
    ++files;
  }
  EXPECT_EQ(files, 1);
  // The mask keeps only the read, write and execute bits; they must equal 0700, which gives group
  // and others no access.
  EXPECT_EQ(std::filesystem::status(folder_).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

}  // namespace
