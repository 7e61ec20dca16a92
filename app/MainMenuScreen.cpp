// The main menu (state 4): nine buttons, the greeting and the small logo.

#include "app/MainMenuScreen.h"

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

void TMainMenuScreen::Enter() {
  Form.SetScreenState(ssMainMenu);
  Form.Trial.reset();
  // Back from a career: the race pictures are made again when the next one starts.
  Form.GameImageList->UnloadAll();
  Form.UpdateSprites(0);
  Form.ClearKeysReleased();
  NewPage();
  engine::TOmegaImageList& images = *Form.OmegaImageList1;
  AddPageButton(images, "b_stgame", 56, 415, [this] {
    Form.PlaySound("check");
    Form.ClearKeysReleased();
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssChooseTruck);
  });
  AddPageButton(images, "b_opt", 29, 355, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssOptions);
  });
  AddPageButton(images, "b_hiscr", 69, 89, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssHighScores);
  });
  AddPageButton(images, "b_help", 696, 124, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssHelp);
  });
  AddPageButton(images, "b_visit", 637, 245, [this] {
    Form.PlaySound("check");
    online::OpenLink(online::kMoreGamesLinkFile);
  });
  AddPageButton(images, "b_exit", 606, 371, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssExitConfirm);
  });
  AddPageButton(images, "b_logo", 270, 510, [this] {
    Form.PlaySound("check");
    online::OpenLink(online::kWebsiteLinkFile);
  });
  AddPageButton(images, "b_presshere", 605, 540, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssPlayers);
  });
  AddPageButton(images, "b_trial", 34, 295, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssMainMenu);
    Form.EnterState(ssTimeTrial);
  });
  // A link button without its file would do nothing: it is shown greyed and takes no clicks.
  SetButtonAvailable(PageButtons[kMoreGamesButton], online::LinkAvailable(online::kMoreGamesLinkFile));
  SetButtonAvailable(PageButtons[kLogoButton], online::LinkAvailable(online::kWebsiteLinkFile));
  Form.Race->Level = 1;
  Form.OmegaFont1->SetFont(kMenuFont, 11, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 0, 0, 0);
  Form.OmegaFont2->SetFont(kMenuFont, 10, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont2, 15, 15, 15);
  Form.OmegaFont3->SetFont(kMenuFont, 23, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont3, 167, 9, 24);
}

void TMainMenuScreen::Frame() {
  if (Form.KeysReleased[platform::vk::kEscape]) {
    Form.KeysReleased[platform::vk::kEscape] = false;
    Form.PlaySound("check2");
    // The button's own action (it frees the page, so the handler runs from a copy).
    if (PageButtons[kExitButton] != nullptr) PageButtons[kExitButton]->Click();
  } else if (Form.KeysReleased['Z']) {
    Form.KeysReleased['Z'] = false;
    Form.Race->Score += kScoreCheat;
  } else {
    // Enter with nothing highlighted starts a game.
    PageKeys(PageButtons[kStartButton]);
  }
  // This screen draws even in the frame it was left in.
  Form.BeginMenuFrame(*Form.OmegaImageList1, "mainback", kBackgroundTile);
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  if (engine::TImageListItem* logo = Form.OmegaImageList1->ImageList().Find("logo_qtrm")) {
    logo->Draw(kLogoCentreX - logo->ImageWidth() / 2, kLogoCentreY - logo->ImageHeight() / 2, kLogoTile);
  }
  Form.OmegaGUI1->Draw();
  // Left in this frame, it draws the widgets of the screen that took over, greyed ones too.
  if (TScreen* shown = Form.TopScreen()) shown->DrawGreyedButtons();
  Form.DrawCentredText(*Form.OmegaFont1, kGreetingCentreX, kGreetingY, "Hello, " + Form.PlayerName + "!");
  Form.DrawMenuLights();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TMainMenuScreen::Leave() {
  Form.OmegaSprite1->FreeDead();
  FreePage();
}

}  // namespace app
