// The main menu (state 4): nine buttons, the greeting and the small logo.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/TimeTrial.h"
#include "engine/OmegaButton.h"
#include "online/GoToLink.h"

namespace app {

namespace {
constexpr int kStartButton = 0;
constexpr int kMoreGamesButton = 4;
constexpr int kExitButton = 5;
constexpr int kLogoButton = 6;
constexpr int32_t kScoreCheat = 10;
constexpr int32_t kLogoCentreX = 70;
constexpr int32_t kLogoCentreY = 550;
constexpr int32_t kLogoTile = 1;
constexpr int32_t kGreetingCentreX = 675;
constexpr int32_t kGreetingY = 517;
constexpr int32_t kBackgroundTile = 1;
constexpr char kMenuFont[] = "Gungsuh";
}  // namespace

void TForm1::EnterMainMenu() {
  SetScreenState(ssMainMenu);
  Trial.reset();
  // Back from a career: the race pictures are made again when the next one starts.
  GameImageList->UnloadAll();
  UpdateSprites(0);
  ClearKeysReleased();
  NewPage();
  engine::TOmegaImageList& images = *OmegaImageList1;
  AddPageButton(images, "b_stgame", 56, 415, [this] {
    PlaySound("check");
    ClearKeysReleased();
    LeaveState(ssMainMenu);
    EnterState(ssChooseTruck);
  });
  AddPageButton(images, "b_opt", 29, 355, [this] {
    PlaySound("check");
    LeaveState(ssMainMenu);
    EnterState(ssOptions);
  });
  AddPageButton(images, "b_hiscr", 69, 89, [this] {
    PlaySound("check");
    LeaveState(ssMainMenu);
    EnterState(ssHighScores);
  });
  AddPageButton(images, "b_help", 696, 124, [this] {
    PlaySound("check");
    LeaveState(ssMainMenu);
    EnterState(ssHelp);
  });
  AddPageButton(images, "b_visit", 637, 245, [this] {
    PlaySound("check");
    online::OpenLink(online::kMoreGamesLinkFile);
  });
  AddPageButton(images, "b_exit", 606, 371, [this] {
    PlaySound("check");
    LeaveState(ssMainMenu);
    EnterState(ssExitConfirm);
  });
  AddPageButton(images, "b_logo", 270, 510, [this] {
    PlaySound("check");
    online::OpenLink(online::kWebsiteLinkFile);
  });
  AddPageButton(images, "b_presshere", 605, 540, [this] {
    PlaySound("check");
    LeaveState(ssMainMenu);
    EnterState(ssPlayers);
  });
  AddPageButton(images, "b_trial", 34, 295, [this] {
    PlaySound("check");
    LeaveState(ssMainMenu);
    EnterState(ssTimeTrial);
  });
  // A link button without its file would do nothing: it is shown greyed and takes no clicks.
  SetButtonAvailable(PageButtons[kMoreGamesButton], online::LinkAvailable(online::kMoreGamesLinkFile));
  SetButtonAvailable(PageButtons[kLogoButton], online::LinkAvailable(online::kWebsiteLinkFile));
  Race->Level = 1;
  OmegaFont1->SetFont(kMenuFont, 11, engine::fsBold);
  SetFontColor(*OmegaFont1, 0, 0, 0);
  OmegaFont2->SetFont(kMenuFont, 10, engine::fsBold);
  SetFontColor(*OmegaFont2, 15, 15, 15);
  OmegaFont3->SetFont(kMenuFont, 23, engine::fsBold);
  SetFontColor(*OmegaFont3, 167, 9, 24);
  MenuSlideFrame = 0;
}

void TForm1::MainMenuFrame() {
  if (KeysReleased[platform::vk::kEscape]) {
    KeysReleased[platform::vk::kEscape] = false;
    PlaySound("check2");
    // The button's own action (it frees the page, so the handler runs from a copy).
    if (PageButtons[kExitButton] != nullptr) PageButtons[kExitButton]->Click();
  } else if (KeysReleased['Z']) {
    KeysReleased['Z'] = false;
    Race->Score += kScoreCheat;
  } else {
    // Enter with nothing highlighted starts a game.
    PageKeys(PageButtons[kStartButton]);
  }
  // This screen draws even in the frame it was left in.
  BeginMenuFrame(*OmegaImageList1, "mainback", kBackgroundTile);
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  if (engine::TImageListItem* logo = OmegaImageList1->ImageList().Find("logo_qtrm")) {
    logo->Draw(kLogoCentreX - logo->ImageWidth() / 2, kLogoCentreY - logo->ImageHeight() / 2, kLogoTile);
  }
  OmegaGUI1->Draw();
  DrawGreyedButtons();
  DrawCentredText(*OmegaFont1, kGreetingCentreX, kGreetingY, "Hello, " + PlayerName + "!");
  DrawMenuLights();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveMainMenu() {
  OmegaSprite1->FreeDead();
  FreePage();
}

}  // namespace app
