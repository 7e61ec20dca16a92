// The form's drawing for every screen: the background, the texts, the widgets' font, the pointer
// drawn last, and the main menu's lights.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "world/Light.h"

namespace app {

namespace {
constexpr int32_t kOpaque = 255;
// Ties to even (text and widget arithmetic); half a text's width is taken toward zero.
constexpr int32_t kHalf = 2;
constexpr char kEditFontFace[] = "Gungsuh";
constexpr int32_t kEditFontFlags = 0;

struct TLightPlace {
  double X;
  double Y;
};
constexpr std::array<TLightPlace, TForm1::kMenuLightCount> kLightPlaces = {{{376, 353}, {403, 370}}};
}  // namespace

void TForm1::BuildEditFont(int32_t size, uint8_t red, uint8_t green, uint8_t blue) {
  OmegaBitmapFont1->BuildFromFont(kEditFontFace, engine::TOmegaBitmapFont::DefaultCharacters(), size,
                                  kEditFontFlags);
  OmegaBitmapFont1->SetRed(red);
  OmegaBitmapFont1->SetBlue(blue);
  OmegaBitmapFont1->SetGreen(green);
}

void TForm1::BeginMenuFrame(engine::TOmegaImageList& images, const char* background, int32_t tile) {
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  if (engine::TImageListItem* image = images.ImageList().Find(background)) {
    image->DrawEx(0, 0, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque, kOpaque, false, tile, 0);
  }
}

void TForm1::DrawCursor() {
  if (Cursor != nullptr) Cursor->Draw();
}

void TForm1::ShowCursor(bool visible) {
  if (Cursor != nullptr) Cursor->Visible = visible;
}

void TForm1::DrawScreenText(engine::TOmegaFont& font, int32_t x, int32_t y, const std::string& text) {
  font.TextOut(x, y, text);
  // Only the texts of the frame being drawn are kept.
  if (!ScreenTexts.empty() && ScreenTexts.front().Frame != FrameCount) ScreenTexts.clear();
  ScreenTexts.push_back({FrameCount, x, y, text});
}

void TForm1::DrawCentredText(engine::TOmegaFont& font, int32_t centreX, int32_t y, const std::string& text) {
  DrawScreenText(font, centreX - font.TextWidth(text) / kHalf, y, text);
}

void TForm1::SetFontColor(engine::TOmegaFont& font, uint8_t red, uint8_t green, uint8_t blue) {
  font.Red = red;
  font.Green = green;
  font.Blue = blue;
  font.Alpha = kOpaque;
}

void TForm1::StripPadding(std::string& text) {
  while (!text.empty() && text.back() == '%') text.pop_back();
}

void TForm1::CreateMenuLights() {
  for (int i = 0; i < kMenuLightCount; ++i) {
    // A light made earlier and never killed would otherwise be lost.
    if (MenuLights[i] != nullptr) MenuLights[i]->Kill();
    MenuLights[i] = OmegaSprite1->Make<game::TLight>(*Race, kLightPlaces[i].X, kLightPlaces[i].Y, i);
    // They glow on the main menu's picture and nowhere else: elsewhere they would float over the
    // panels. They keep animating meanwhile.
    MenuLights[i]->Visible = false;
  }
}

void TForm1::DrawMenuLights() {
  for (game::TLight* light : MenuLights) {
    if (light == nullptr) continue;
    light->Visible = true;
    light->Draw();
    light->Visible = false;
  }
}

void TForm1::KillMenuLights() {
  for (game::TLight*& light : MenuLights) {
    if (light != nullptr) light->Kill();
    light = nullptr;
  }
}

}  // namespace app
