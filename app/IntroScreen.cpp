// The start-up logos (state 3): two pictures fade in and out over 485 frames; any key or click
// skips the rest.

#include "app/IntroScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"

namespace app {

namespace {
constexpr int32_t kIntroLastFrame = TForm1::kIntroFrames - 1;
constexpr int32_t kLogoZ = 20;
constexpr int32_t kScreenCentreX = 400;
constexpr int32_t kScreenCentreY = 300;
constexpr int32_t kFadeInStep = 3;
constexpr int32_t kFadeOutStep = 5;
// Frames (before counting) at which each logo fades, exclusive bounds.
constexpr int32_t kFirstFadeIn[] = {30, 115};
constexpr int32_t kFirstFadeOut[] = {190, 240};
constexpr int32_t kSecondLogoFrame = 241;
constexpr int32_t kSecondFadeIn[] = {262, 347};
constexpr int32_t kSecondFadeOut[] = {422, 472};

bool Between(int32_t f, const int32_t (&bounds)[2]) {
  return bounds[0] < f && f < bounds[1];
}

// A logo centred on the screen, invisible until it fades in.
TMenuScreen* MakeLogo(TForm1& form, const char* imageName) {
  const engine::TImageListItem* image = form.OmegaImageList1->ImageList().Find(imageName);
  const int32_t w = image ? image->ImageWidth() : 0;
  const int32_t h = image ? image->ImageHeight() : 0;
  return form.OmegaSprite1->Make<TMenuScreen>(form.OmegaImageList1->ImageList(), kScreenCentreX - w / 2,
                                              kScreenCentreY - h / 2, kLogoZ, imageName, imageName, 0, true);
}

}  // namespace

void TIntroScreen::Enter() {
  // Keys are not cleared.
  Form.SetScreenState(ssIntro);
  Form.PlaySound("begin");
  MenuPicture = MakeLogo(Form, "logo_qtr");
  Form.UpdateSprites(0.00001f);
  presses_ = Form.OmegaGUI1->ButtonPresses;
}

bool TIntroScreen::Skipped() {
  bool skipped = Form.OmegaGUI1->ButtonPresses != presses_;
  for (bool& released : Form.KeysReleased) {
    skipped = skipped || released;
    released = false;
  }
  return skipped;
}

void TIntroScreen::Frame() {
  const int32_t f = Frames;
  auto fade = [this](int32_t step) {
    if (MenuPicture != nullptr) MenuPicture->SetAlpha(MenuPicture->Alpha() + step);
  };
  if (Between(f, kFirstFadeIn)) fade(kFadeInStep);
  if (Between(f, kFirstFadeOut)) fade(-kFadeOutStep);
  if (f == kSecondLogoFrame) {
    KillMenuPicture();
    MenuPicture = MakeLogo(Form, "logo");
  }
  if (Between(f, kSecondFadeIn)) fade(kFadeInStep);
  if (Between(f, kSecondFadeOut)) fade(-kFadeOutStep);

  Form.OmegaScreen1->Clear(0, 0, 0, 0);
  Form.OmegaScreen1->BeginScene();
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();

  Frames = f + 1;
  if (f == kIntroLastFrame || Skipped()) {
    Form.LeaveState(ssIntro);
    Form.EnterState(Form.Profiles.PlayerCount > 0 ? ssMainMenu : ssFirstPlayer);
  }
}

void TIntroScreen::Leave() {
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
  Form.CreateMenuLights();
}

void TIntroScreen::Uncover() {
  TScreen::Uncover();
  // The click that answered the exit question is no press on the logos.
  presses_ = Form.OmegaGUI1->ButtonPresses;
}

}  // namespace app
