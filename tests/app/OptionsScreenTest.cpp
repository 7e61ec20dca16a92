// The options screen: what "apply" keeps, what "cancel" and Esc restore, the level bar's bounds and
// the effects' volume.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "app/OptionsFile.h"
#include "app/SettingsFiles.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaScrollBar.h"
#include "platform/Backend.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class OptionsScreenTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    ToMainMenu();
    Click("b_opt");
    ASSERT_EQ(State(), app::ssOptions);
  }
  bool MusicPlaying() { return Form().Sound3D->ModList.Find("menumusic")->IsPlaying(); }
  int Volume() { return Form().Sound3D->SoundList.Find("check")->Volume; }
  // The full-screen switch and the music switch (both show "b_on" or "b_off").
  void ClickSwitch(int x, int y) {
    game.Backend().Click(game.Backend().Frame() + 1, x + 20, y + 10);
    game.RunFrames(1);
  }
  void ClickFullScreenSwitch() { ClickSwitch(646, 171); }
  void ClickMusicSwitch() { ClickSwitch(646, 271); }
  void ClickSmoothMotionSwitch() { ClickSwitch(646, 221); }
};

TEST_F(OptionsScreenTest, CancelAfterSwitchingFullScreenChangesNothingAndApplySwitchesOnce) {
  ClickFullScreenSwitch();
  EXPECT_TRUE(Form().FullScreenMode);
  EXPECT_FALSE(Form().OmegaScreen1->FullScreen());  // only "apply" switches
  Click("b_cancel");
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_FALSE(Form().FullScreenMode);
  EXPECT_FALSE(Form().OmegaScreen1->FullScreen());
  EXPECT_FALSE(game.Backend().Recorder()->FullScreen());

  Click("b_opt");
  ClickFullScreenSwitch();
  Click("b_apply");
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_TRUE(Form().AppliedFullScreen);
  EXPECT_TRUE(Form().OmegaScreen1->FullScreen());
  // Applying again without a change does not switch back.
  Click("b_opt");
  Click("b_apply");
  EXPECT_TRUE(Form().OmegaScreen1->FullScreen());
  // Widgets still take clicks after the device was reset for full screen.
  Click("b_opt");
  EXPECT_EQ(State(), app::ssOptions);
}

TEST_F(OptionsScreenTest, CancelledMusicStartsAgain) {
  ASSERT_TRUE(MusicPlaying());
  ClickMusicSwitch();
  EXPECT_FALSE(Form().MusicEnabled);
  EXPECT_FALSE(MusicPlaying());
  Key(kEscape);
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_TRUE(Form().MusicEnabled);
  EXPECT_TRUE(MusicPlaying());
  // Switched off and applied, it stays off.
  Click("b_opt");
  ClickMusicSwitch();
  Click("b_apply");
  EXPECT_FALSE(Form().MusicEnabled);
  EXPECT_FALSE(MusicPlaying());
}

TEST_F(OptionsScreenTest, SmoothMotionActsAtOnceCancelRestoresItAndItsFileKeepsIt) {
  // On by default, the switch shows it.
  const auto switchShows = [this] {
    return Form().PageButtons[6]->StateImage(engine::TOmegaGUIComponent::kStateNormal)->Name;
  };
  EXPECT_TRUE(Form().OmegaScreen1->SmoothMotion());
  EXPECT_EQ(switchShows(), "b_on");
  ClickSmoothMotionSwitch();
  EXPECT_FALSE(Form().OmegaScreen1->SmoothMotion());
  EXPECT_EQ(switchShows(), "b_off");
  Key(kEscape);
  EXPECT_TRUE(Form().OmegaScreen1->SmoothMotion());
  const std::string settingsBefore = folder.Read(app::kSettingsFile);
  ASSERT_FALSE(settingsBefore.empty());

  Click("b_opt");
  ClickSmoothMotionSwitch();
  Click("b_apply");
  EXPECT_FALSE(Form().OmegaScreen1->SmoothMotion());
  // Its own file says so; the settings file's lines stay exactly as they were.
  app::TOptionsData read;
  EXPECT_TRUE(app::ParseOptions(folder.Read(app::kOptionsFile), read));
  EXPECT_FALSE(read.SmoothMotion);
  EXPECT_EQ(folder.Read(app::kSettingsFile), settingsBefore);
  // The next start reads it back.
  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_FALSE(next.Form().OmegaScreen1->SmoothMotion());
}

TEST_F(OptionsScreenTest, SoundLevelStaysWithinItsBoundsAndSetsTheEffectsVolume) {
  game.RunFrames(1);
  EXPECT_EQ(Volume(), 75);
  Click("b_menuleft");  // at 0 only the click sounds
  EXPECT_EQ(Form().SoundLevel, 0);
  const int expected[] = {80, 85, 90, 95, 100, 100};
  for (int step = 0; step < 6; ++step) {
    Click("b_menuright");
    game.RunFrames(1);
    EXPECT_EQ(Form().SoundLevel, std::min(step + 1, 5));
    EXPECT_EQ(Form().LevelBar->Position, Form().SoundLevel);
    EXPECT_EQ(Volume(), expected[step]) << step;
  }
  // A click on the bar puts the level under the pointer (28 pixels a step).
  game.Backend().Click(game.Backend().Frame() + 1, 482 + 2 * 28 + 5, 330);
  game.RunFrames(2);
  EXPECT_EQ(Form().SoundLevel, 2);
  EXPECT_EQ(Volume(), 85);
  // Cancelling restores the level but leaves the volume last shown.
  Click("b_cancel");
  EXPECT_EQ(Form().SoundLevel, 0);
  EXPECT_EQ(Volume(), 85);
}

TEST_F(OptionsScreenTest, FreeTextIsKeptByApplyAndRestoredByCancel) {
  Form().LeaveState(app::ssOptions);
  Form().AddText = Cp("ГОНКА");
  Form().EnterState(app::ssOptions);
  game.RunFrames(1);
  EXPECT_EQ(Form().EditBox->Text, Cp("ГОНКА"));
  // Typing goes in once the box is clicked; Backspace works either way.
  Key(kBack);
  game.Backend().Click(game.Backend().Frame() + 1, 466 + 20, 377 + 10);
  game.RunFrames(1);
  EXPECT_TRUE(Form().EditActive);
  Type("Й7");
  EXPECT_EQ(Form().EditBox->Text, Cp("ГОНКЙ7"));
  Click("b_cancel");
  EXPECT_EQ(Form().AddText, Cp("ГОНКА"));

  Click("b_opt");
  Type("Z");  // not clicked: no typing
  Key(kBack);
  Click("b_apply");
  EXPECT_EQ(Form().AddText, Cp("ГОНК"));
}

}  // namespace
}  // namespace menu_test
