// The help pages (state 6): four panels turned with "next" and "previous".

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"

#include <array>

namespace app {

namespace {
constexpr int32_t kFirstPage = 1;
constexpr int kNextButton = 1;
constexpr int kPrevButton = 2;
constexpr std::array<const char*, 4> kPages = {"scr_help", "scr_help2", "scr_help3", "scr_help4"};
constexpr auto kLastPage = static_cast<int32_t>(kPages.size());
}  // namespace

void TForm1::EnterHelp() {
  ClearKeysReleased();
  HelpPage = kFirstPage;
  SetScreenState(ssHelp);
  NewPage();
  AddPageButton(*OmegaImageList1, "b_back", 97, 435, [this] {
    LeaveState(ssHelp);
    PlaySound("check");
    EnterState(ssMainMenu);
  });
  AddPageButton(*OmegaImageList1, "b_next", 516, 435, [this] { NextHelpPage(); });
  AddPageButton(*OmegaImageList1, "b_prev", 308, 435, [this] { PrevHelpPage(); });
  MenuPicture = MakeMenuPicture(55, 80, 500, kPages[0], "scr_Help");
  UpdateSprites(0.00001f);
  MenuSlideFrame = 0;
}

void TForm1::HelpFrame() {
  if (EscapeTo(ssHelp, ssMainMenu)) return;
  // Left and Right turn the pages; Enter turns to the next one unless a button is highlighted.
  if (KeysReleased[platform::vk::kLeft]) {
    KeysReleased[platform::vk::kLeft] = false;
    PrevHelpPage();
  }
  if (KeysReleased[platform::vk::kRight]) {
    KeysReleased[platform::vk::kRight] = false;
    NextHelpPage();
  }
  // No page before the first or after the last: those buttons show greyed.
  SetButtonAvailable(PageButtons[kPrevButton], HelpPage > kFirstPage);
  SetButtonAvailable(PageButtons[kNextButton], HelpPage < kLastPage);
  if (PageKeys(PageButtons[kNextButton]) && ScreenState != ssHelp) return;
  // An Enter on the last page found nothing to press: not kept for a button that shows later.
  KeysReleased[platform::vk::kReturn] = false;
  BeginMenuFrame(*OmegaImageList1, "undermenu", 1);
  OmegaSprite1->DrawAll();
  OmegaGUI1->Draw();
  DrawGreyedButtons();
  UpdateSprites(0);
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveHelp() {
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::NextHelpPage() {
  PlaySound("check");
  if (HelpPage >= kLastPage || HelpPage < kFirstPage) return;
  if (MenuPicture != nullptr) MenuPicture->ShowPicture(OmegaImageList1->ImageList().Find(kPages[HelpPage]));
  ++HelpPage;
}

void TForm1::PrevHelpPage() {
  if (HelpPage > kFirstPage && HelpPage <= kLastPage) {
    if (MenuPicture != nullptr) {
      MenuPicture->ShowPicture(OmegaImageList1->ImageList().Find(kPages[HelpPage - 2]));
    }
    --HelpPage;
  }
  PlaySound("check");
}

}  // namespace app
