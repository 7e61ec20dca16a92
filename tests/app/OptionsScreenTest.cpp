// The options screen: what "apply" keeps, what "cancel" and Esc restore, the level bar's bounds and
// the effects' volume (level 0 is silence); F11 and Alt+Enter for full screen anywhere.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "app/OptionsFile.h"
#include "app/SettingsFiles.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaScrollBar.h"
#include "engine/OmegaSound3D.h"
#include "platform/Backend.h"
#include "platform/InputScript.h"

#include <algorithm>
#include <vector>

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
    return Form().TopScreen()->PageButtons[6]->StateImage(engine::TOmegaGUIComponent::kStateNormal)->Name;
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
  // A first start plays the effects at full volume.
  EXPECT_EQ(Form().SoundLevel, 5);
  EXPECT_EQ(Volume(), 100);
  Click("b_menuright");  // at 5 only the click sounds
  EXPECT_EQ(Form().SoundLevel, 5);
  const int expected[] = {95, 90, 85, 80, 0, 0};
  for (int step = 0; step < 6; ++step) {
    Click("b_menuleft");
    game.RunFrames(1);
    EXPECT_EQ(Form().SoundLevel, std::max(4 - step, 0));
    EXPECT_EQ(Form().TopScreen()->LevelBar->Position, Form().SoundLevel);
    EXPECT_EQ(Volume(), expected[step]) << step;
  }
  // A click on the bar puts the level under the pointer (28 pixels a step).
  game.Backend().Click(game.Backend().Frame() + 1, 482 + 2 * 28 + 5, 330);
  game.RunFrames(2);
  EXPECT_EQ(Form().SoundLevel, 2);
  EXPECT_EQ(Volume(), 85);
  // Cancelling restores the level and the volume that goes with it.
  Click("b_cancel");
  EXPECT_EQ(Form().SoundLevel, 5);
  EXPECT_EQ(Volume(), 100);
}

// Level 0 switches the effects off for good: silent, and still so in the next game.
TEST_F(OptionsScreenTest, SoundLevelZeroIsSilenceAndStaysSoInTheNextGame) {
  for (int i = 0; i < 5; ++i) Click("b_menuleft");
  game.RunFrames(1);
  EXPECT_EQ(Form().SoundLevel, 0);
  EXPECT_EQ(Volume(), 0);
  EXPECT_EQ(engine::HundredthsDbToGain(engine::VolumeToHundredthsDb(Volume())), 0.0f);
  Click("b_apply");
  Form().WriteSettings();
  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().SoundLevel, 0);
  for (int i = 0; i < next.Form().Sound3D->SoundList.Count(); ++i) {
    EXPECT_EQ(next.Form().Sound3D->SoundList.Items(i)->Volume, 0) << i;
  }
}

// F11 and Alt+Enter switch full screen at once on any screen, and are kept as the option; Alt+Enter
// is not also Enter (here it would apply the options).
TEST_F(OptionsScreenTest, F11AndAltEnterSwitchFullScreenAndAltEnterIsNotEnter) {
  struct Case {
    const char* name;
    std::vector<platform::ScriptedEvent> keys;
  };
  const auto key = [](int vk, bool down) {
    platform::ScriptedEvent e;
    e.event.type = down ? platform::Event::Type::KeyDown : platform::Event::Type::KeyUp;
    e.event.key = vk;
    return e;
  };
  const int f11 = kF1 + 10;
  const std::vector<Case> cases = {
      {"F11", {key(f11, true), key(f11, false)}},
      {"F11 held (repeats)", {key(f11, true), key(f11, true), key(f11, true), key(f11, false)}},
      {"Alt+Enter", {key(kMenu, true), key(kReturn, true), key(kReturn, false), key(kMenu, false)}},
      {"Alt let go before Enter",
       {key(kMenu, true), key(kReturn, true), key(kMenu, false), key(kReturn, false)}},
  };
  bool expected = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (platform::ScriptedEvent e : c.keys) {
      e.frame = game.Backend().Frame() + 1;
      game.Backend().AddEvents({e});
    }
    game.RunFrames(3);
    expected = !expected;
    EXPECT_EQ(State(), app::ssOptions) << "nothing else happened";
    EXPECT_EQ(Form().FullScreenMode, expected);
    EXPECT_EQ(Form().AppliedFullScreen, expected);
    EXPECT_EQ(Form().OmegaScreen1->FullScreen(), expected);
  }
  // Cancel keeps what the keys did; plain Enter still applies.
  Click("b_cancel");
  EXPECT_EQ(Form().FullScreenMode, expected);
  EXPECT_EQ(Form().OmegaScreen1->FullScreen(), expected);
  Click("b_opt");
  Key(kReturn);
  EXPECT_EQ(State(), app::ssMainMenu);
  // On the main menu Enter starts a game; Alt+Enter does not.
  platform::ScriptedEvent alt = key(kMenu, true), enter = key(kReturn, true), enterUp = key(kReturn, false),
                          altUp = key(kMenu, false);
  for (auto* e : {&alt, &enter, &enterUp, &altUp}) e->frame = game.Backend().Frame() + 1;
  game.Backend().AddEvents({alt, enter, enterUp, altUp});
  game.RunFrames(3);
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().FullScreenMode, !expected);
}

TEST_F(OptionsScreenTest, FreeTextIsKeptByApplyAndRestoredByCancel) {
  Form().LeaveState(app::ssOptions);
  Form().AddText = Cp("ГОНКА");
  Form().EnterState(app::ssOptions);
  game.RunFrames(1);
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, Cp("ГОНКА"));
  // Typing goes in once the box is clicked; Backspace works either way.
  Key(kBack);
  game.Backend().Click(game.Backend().Frame() + 1, 466 + 20, 377 + 10);
  game.RunFrames(1);
  EXPECT_TRUE(Form().EditActive);
  Type("Й7");
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, Cp("ГОНКЙ7"));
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
