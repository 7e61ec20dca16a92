// The help pages (state 6): four panels turned with "next" and "previous".

#include "app/HelpScreen.h"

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

void THelpScreen::Enter() {
  Form.ClearKeysReleased();
  Form.HelpPage = kFirstPage;
  Form.SetScreenState(ssHelp);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_back", 97, 435, [this] {
    Form.LeaveState(ssHelp);
    Form.PlaySound("check");
    Form.EnterState(ssMainMenu);
  });
  AddPageButton(*Form.OmegaImageList1, "b_next", 516, 435, [this] { NextPage(); });
  AddPageButton(*Form.OmegaImageList1, "b_prev", 308, 435, [this] { PrevPage(); });
  MenuPicture = MakeMenuPicture(55, 80, 500, kPages[0], "scr_Help");
  Form.UpdateSprites(0.00001f);
}

void THelpScreen::Frame() {
  if (EscapeTo(ssMainMenu)) return;
  // Left and Right turn the pages; Enter turns to the next one unless a button is highlighted.
  if (Form.KeysReleased[platform::vk::kLeft]) {
    Form.KeysReleased[platform::vk::kLeft] = false;
    PrevPage();
  }
  if (Form.KeysReleased[platform::vk::kRight]) {
    Form.KeysReleased[platform::vk::kRight] = false;
    NextPage();
  }
  // No page before the first or after the last: those buttons show greyed.
  SetButtonAvailable(PageButtons[kPrevButton], Form.HelpPage > kFirstPage);
  SetButtonAvailable(PageButtons[kNextButton], Form.HelpPage < kLastPage);
  if (PageKeys(PageButtons[kNextButton]) && Form.ScreenState != ssHelp) return;
  // An Enter on the last page found nothing to press: not kept for a button that shows later.
  Form.KeysReleased[platform::vk::kReturn] = false;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 1);
  Form.OmegaSprite1->DrawAll();
  Form.OmegaGUI1->Draw();
  DrawGreyedButtons();
  Form.UpdateSprites(0);
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void THelpScreen::Leave() {
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

void THelpScreen::NextPage() {
  Form.PlaySound("check");
  if (Form.HelpPage >= kLastPage || Form.HelpPage < kFirstPage) return;
  if (MenuPicture != nullptr)
    MenuPicture->ShowPicture(Form.OmegaImageList1->ImageList().Find(kPages[Form.HelpPage]));
  ++Form.HelpPage;
}

void THelpScreen::PrevPage() {
  if (Form.HelpPage > kFirstPage && Form.HelpPage <= kLastPage) {
    if (MenuPicture != nullptr) {
      MenuPicture->ShowPicture(Form.OmegaImageList1->ImageList().Find(kPages[Form.HelpPage - 2]));
    }
    --Form.HelpPage;
  }
  Form.PlaySound("check");
}

}  // namespace app
