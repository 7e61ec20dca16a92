// The truck choice: stepping through the catalogue both ways, and what may start a career.

#include "tests/app/MenuFixture.h"
#include "tests/support/GameFolder.h"

#include "app/ChooseTruckScreen.h"
#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"
#include "platform/RecordingRenderer.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class TruckScreenTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    ToMainMenu();
    Click("b_stgame");
    ASSERT_EQ(State(), app::ssChooseTruck);
  }
  game::TCatalogues& Catalogues() { return Form().Race->Catalogues; }
};

TEST_F(TruckScreenTest, NextAndPreviousWrapAroundTheCatalogue) {
  const int last = Catalogues().LastCarIndex;
  Key(kLeft);
  EXPECT_EQ(Catalogues().CarIndex, last);
  Click("bc_next");
  EXPECT_EQ(Catalogues().CarIndex, 0);
  for (int i = 1; i <= last; ++i) {
    Key(kRight);
    EXPECT_EQ(Catalogues().CarIndex, i);
    // The picture and the bars follow the truck shown.
    const game::TCarType& truck = Catalogues().CarTypes[i];
    EXPECT_EQ(Form().FindScreen<app::TChooseTruckScreen>()->TruckPicture->Image()->Name, truck.ImageName);
    EXPECT_FLOAT_EQ(Form().FindScreen<app::TChooseTruckScreen>()->TruckBars[0]->ScaleX,
                    static_cast<float>(truck.MaxSpeed / 15));
    EXPECT_FLOAT_EQ(Form().FindScreen<app::TChooseTruckScreen>()->TruckBars[3]->ScaleX,
                    static_cast<float>(truck.Grip));
  }
  Key(kRight);
  EXPECT_EQ(Catalogues().CarIndex, 0);
  Click("bc_prev");
  EXPECT_EQ(Catalogues().CarIndex, last);
  // The choice is kept for the next visit.
  Key(kEscape);
  Click("b_stgame");
  EXPECT_EQ(Catalogues().CarIndex, last);
}

TEST_F(TruckScreenTest, EnterIsRefusedOnAnUnavailableTruckWhileTheButtonStartsIt) {
  Catalogues().CarTypes[1].Available = false;
  Key(kRight);
  Key(kReturn);
  EXPECT_EQ(State(), app::ssChooseTruck);
  EXPECT_TRUE(Form().GameImagesPending);
  // Shown like any other truck.
  EXPECT_EQ(Form().FindScreen<app::TChooseTruckScreen>()->TruckPicture->Image()->Name,
            Catalogues().CarTypes[1].ImageName);

  Form().Race->Score = 500;
  Click("bc_race");
  EXPECT_EQ(Form().FindScreen<app::TChooseTruckScreen>(), nullptr);  // the truck screen was left
  EXPECT_FALSE(Form().GameImagesPending);                            // the race pictures were loaded
  EXPECT_NE(Form().GameImageList->ImageList().Find("scr_send"), nullptr);
  // A new career.
  EXPECT_EQ(Form().Race->Score, 0);
  EXPECT_EQ(Form().Race->Lives, 3);
  EXPECT_EQ(Form().Race->Level, 1);
  EXPECT_EQ(Catalogues().CarIndex, 1);
  EXPECT_EQ(Form().MenuLights[0], nullptr);
}

TEST_F(TruckScreenTest, ARaceHoldsTexturesOnlyForThePicturesItDraws) {
  engine::TImageListItem* menuBack = Form().OmegaImageList1->ImageList().Find("mainback");
  ASSERT_NE(menuBack, nullptr);
  EXPECT_NE(menuBack->Texture(), 0u);  // drawn by the main menu
  platform::RecordingRenderer& recorder = *game.Backend().Recorder();
  const size_t inMenus = recorder.TextureCount();

  Click("bc_race");
  game.RunFrames(3);
  ASSERT_EQ(State(), app::ssRace);
  // The menus' pictures are freed; the race's are made as they are drawn, not all at once.
  EXPECT_EQ(menuBack->Texture(), 0u);
  int raceTextures = 0;
  const engine::TImageListCollection& race = Form().GameImageList->ImageList();
  for (int i = 0; i < race.Count(); ++i) raceTextures += race.Items(i)->Texture() != 0;
  EXPECT_GT(raceTextures, 0);
  EXPECT_LT(raceTextures, race.Count());
  EXPECT_EQ(race.Find("scr_gameover")->Texture(), 0u);
  for (const platform::RecordedQuad& quad : recorder.CurrentFrame()) {
    EXPECT_NE(recorder.TextureImage(quad.texture), nullptr);  // every quad drew a live texture
  }

  // Back in the menus the race's textures go, and the menu's come back as they are drawn.
  Form().LeaveState(app::ssRace);
  Form().EnterState(app::ssMainMenu);
  game.RunFrames(2);
  for (int i = 0; i < race.Count(); ++i) EXPECT_EQ(race.Items(i)->Texture(), 0u) << race.Items(i)->Name;
  EXPECT_NE(menuBack->Texture(), 0u);
  EXPECT_LE(recorder.TextureCount(), inMenus);
}

TEST_F(TruckScreenTest, LoadingIsShownOnTheFirstStartOnly) {
  auto startAndCountPictures = [&] {
    int x = 0, y = 0;
    EXPECT_TRUE(app::FindPageButton(Form(), "bc_race", x, y));
    const uint64_t before = game.Backend().Recorder()->PresentCount();
    game.Backend().Click(game.Backend().Frame() + 1, x, y);
    game.RunFrames(1);
    return game.Backend().Recorder()->PresentCount() - before;
  };
  const uint64_t first = startAndCountPictures();
  EXPECT_FALSE(Form().GameImagesPending);
  // Back on the truck screen the way a quit race comes back, and start again.
  Form().LeaveState(app::ssRace);
  Form().EnterState(app::ssMainMenu);
  Click("b_stgame");
  const uint64_t second = startAndCountPictures();
  // The frame presents either way; the first start adds the loading picture.
  EXPECT_EQ(first, second + 1);
}

// Each profile keeps the truck it last started a game with, from one start of the program to the
// next; a truck no longer available is not offered first.
TEST_F(TruckScreenTest, EachProfileKeepsItsTruckBetweenStarts) {
  Key(kRight);
  Key(kRight);
  ASSERT_EQ(Catalogues().CarIndex, 2);
  Click("bc_race");
  ASSERT_EQ(State(), app::ssRace);
  // The settings were saved with it: a crash from here on keeps the choice.
  {
    app::GameHarness next({}, Options());
    ASSERT_TRUE(next.Start());
    next.Form().LeaveState(next.Form().ScreenState);
    next.Form().EnterState(app::ssChooseTruck);
    EXPECT_EQ(next.Form().Race->Catalogues.CarIndex, 2);
    // Another profile has its own, the first truck to begin with.
    ASSERT_TRUE(next.Form().Profiles.Add(Cp("Оля")));
    next.Form().LeaveState(app::ssChooseTruck);
    next.Form().EnterState(app::ssChooseTruck);
    EXPECT_EQ(next.Form().Race->Catalogues.CarIndex, 0);
    next.Form().Race->Catalogues.CarIndex = 4;
    next.Form().FindScreen<app::TChooseTruckScreen>()->StartGame();
    next.Form().Profiles.PlayerIndex = 0;
    next.Form().LeaveState(next.Form().ScreenState);
    next.Form().EnterState(app::ssChooseTruck);
    EXPECT_EQ(next.Form().Race->Catalogues.CarIndex, 2);
    next.Form().Profiles.PlayerIndex = 1;
    next.Form().LeaveState(app::ssChooseTruck);
    next.Form().EnterState(app::ssChooseTruck);
    EXPECT_EQ(next.Form().Race->Catalogues.CarIndex, 4);
    // Not offered once it is no longer available.
    next.Form().Race->Catalogues.CarTypes[4].Available = false;
    next.Form().Race->Catalogues.CarIndex = 0;
    next.Form().LeaveState(app::ssChooseTruck);
    next.Form().EnterState(app::ssChooseTruck);
    EXPECT_EQ(next.Form().Race->Catalogues.CarIndex, 0);
  }
}

// The "Loading" picture shows even when the start falls in a frame run only to catch up with a
// slow display (then nothing else is drawn in it, and the load holds the screen for a while).
TEST(LoadingPicture, IsShownWhenTheGameStartsInACatchUpFrame) {
  int catchUpStarts = 0;
  for (int delay = 1; delay <= 4; ++delay) {
    SCOPED_TRACE(delay);
    test_support::ScopedGameFolder folder;
    platform::HeadlessOptions backend;
    backend.drawCostMs = 15;  // about one frame in two is drawn
    app::TFormOptions options;
    options.seed = 5;
    app::GameHarness game(backend, options);
    ASSERT_TRUE(game.Start());
    game.Form().Profiles.Add("Вася");
    game.Form().LeaveState(app::ssIntro);
    game.Form().EnterState(app::ssMainMenu);
    game.RunFrames(2);
    ASSERT_TRUE(app::ClickPageButton(game, "b_stgame"));
    ASSERT_EQ(game.Form().ScreenState, app::ssChooseTruck);
    bool loadingShown = false;
    game.Backend().Recorder()->beforePresent = [&] {
      for (const auto& t : game.Form().ScreenTexts) {
        if (t.Frame != game.Form().FrameCount || t.Text != "Loading") continue;
        loadingShown = true;
        if (!game.Form().OmegaTimer1->FrameDrawn()) ++catchUpStarts;
      }
    };
    // Enter in a few frames' time, within a run of frames: some of them are only caught up.
    platform::Event key;
    key.key = kReturn;
    for (const auto type : {platform::Event::Type::KeyDown, platform::Event::Type::KeyUp}) {
      key.type = type;
      game.Backend().AddEvent(game.Backend().Frame() + 1 + delay, key);
    }
    game.RunFrames(delay + 4);
    game.Backend().Recorder()->beforePresent = nullptr;
    ASSERT_EQ(game.Form().ScreenState, app::ssRace);
    EXPECT_TRUE(loadingShown);
  }
  EXPECT_GT(catchUpStarts, 0) << "no start fell in a catch-up frame: the case was not tried";
}

}  // namespace
}  // namespace menu_test
