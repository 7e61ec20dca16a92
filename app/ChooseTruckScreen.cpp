// The truck choice (state 15): one truck of the catalogue at a time with bars for its driving
// values, and the start of a new career with the truck shown.

#include "app/ChooseTruckScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/PictureNames.h"
#include "race/Career.h"

#include <array>

namespace app {

namespace {
constexpr int32_t kPanelZ = 500;
constexpr double kTruckX = 320;
constexpr double kTruckY = 228;
constexpr int32_t kTruckZ = 521;
constexpr int32_t kBarZ = 522;
constexpr double kBarX = 397;
constexpr std::array<double, TChooseTruckScreen::kTruckBarCount> kBarY = {341, 361, 380, 400};
constexpr std::array<const char*, TChooseTruckScreen::kTruckBarCount> kBarNames = {"bar1", "bar2", "bar3",
                                                                                   "bar4"};
constexpr int kRaceButton = 3;
// The "Loading" frame of the first game start.
constexpr int32_t kLoadingFontSize = 62;
constexpr uint8_t kLoadingShade = 250;
constexpr int32_t kLoadingX = 1;
constexpr int32_t kLoadingCentreX = 400;
constexpr int32_t kLoadingY = 450;

// Each bar's length shows one driving value of the truck.
std::array<float, TChooseTruckScreen::kTruckBarCount> BarScales(const game::TCarType& truck) {
  return {static_cast<float>(truck.MaxSpeed / 15), static_cast<float>(truck.Acceleration * 10 + 0.1),
          static_cast<float>(truck.Steering + 0.2), static_cast<float>(truck.Grip)};
}

}  // namespace

void TChooseTruckScreen::Enter() {
  Form.SetScreenState(ssChooseTruck);
  Form.OmegaFont1->SetFont("Arial", 13, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 30, 30, 30);
  NewPage();
  engine::TOmegaImageList& images = *Form.OmegaImageList1;
  AddPageButton(images, "bc_next", 521, 254, [this] { NextTruck(); });
  AddPageButton(images, "bc_prev", 257, 254, [this] { PrevTruck(); });
  AddPageButton(images, "b_back", 201, 436, [this] {
    Form.LeaveState(ssChooseTruck);
    Form.PlaySound("check");
    Form.EnterState(ssMainMenu);
  });
  AddPageButton(images, "bc_race", 407, 436, [this] { StartGame(); });
  MenuPicture = MakeMenuPicture(60, 90, kPanelZ, "scr_choosecar", "choosetrack");
  ShowRememberedTruck();
  TruckPicture = MakeMenuPicture(
      kTruckX, kTruckY, kTruckZ,
      Form.Race->Catalogues.CarTypes[Form.Race->Catalogues.CarIndex].ImageName.c_str(), "carimage");
  for (int i = 0; i < kTruckBarCount; ++i)
    TruckBars[i] = MakeMenuPicture(kBarX, kBarY[i], kBarZ, "bar", kBarNames[i]);
  ShowTruck();
  SetButtonAvailable(PageButtons[kRaceButton], true);
  Form.Race->EndFrame = 0;
  Form.ClearKeysReleased();
}

void TChooseTruckScreen::Frame() {
  auto consume = [this](int key) {
    if (!Form.KeysReleased[key]) return false;
    Form.KeysReleased[key] = false;
    return true;
  };
  if (consume(platform::vk::kEscape)) {
    Form.PlaySound("check2");
    Form.LeaveState(ssChooseTruck);
    Form.EnterState(ssMainMenu);
    return;
  }
  // Up, Down and Tab move over the buttons; Enter presses the highlighted one.
  if (PageKeys(nullptr)) return;
  if (consume(platform::vk::kReturn)) {
    // Only the key asks whether the truck may be driven; the button starts any truck shown.
    if (Form.Race->Catalogues.CarTypes[Form.Race->Catalogues.CarIndex].Available) {
      StartGame();
      return;
    }
  } else if (consume(platform::vk::kRight)) {
    NextTruck();
    return;
  } else if (consume(platform::vk::kLeft)) {
    PrevTruck();
    return;
  }
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 1);
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  Form.OmegaGUI1->Draw();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TChooseTruckScreen::Leave() {
  FreePage();
  KillMenuPicture();
  KillTruckSprites();
  Form.OmegaSprite1->FreeDead();
}

void TChooseTruckScreen::KillTruckSprites() {
  if (TruckPicture != nullptr) TruckPicture->Kill();
  TruckPicture = nullptr;
  for (TMenuScreen*& bar : TruckBars) {
    if (bar != nullptr) bar->Kill();
    bar = nullptr;
  }
}

void TChooseTruckScreen::ShowTruck() {
  const game::TCarType& truck = Form.Race->Catalogues.CarTypes[Form.Race->Catalogues.CarIndex];
  if (TruckPicture != nullptr) {
    TruckPicture->SetImage(Form.OmegaImageList1->ImageList().Find(truck.ImageName));
    TruckPicture->SetRed(kOpaque);
    TruckPicture->SetGreen(kOpaque);
    TruckPicture->SetBlue(kOpaque);
  }
  const auto scales = BarScales(truck);
  for (int i = 0; i < kTruckBarCount; ++i) {
    if (TruckBars[i] == nullptr) continue;
    TruckBars[i]->Visible = true;
    TruckBars[i]->ScaleX = scales[i];
  }
}

void TChooseTruckScreen::NextTruck() {
  Form.PlaySound("check");
  game::TCatalogues& c = Form.Race->Catalogues;
  c.CarIndex = c.CarIndex >= c.LastCarIndex ? 0 : c.CarIndex + 1;
  RememberTruck(false);
  ShowTruck();
}

void TChooseTruckScreen::PrevTruck() {
  Form.PlaySound("check");
  game::TCatalogues& c = Form.Race->Catalogues;
  c.CarIndex = c.CarIndex <= 0 ? c.LastCarIndex : c.CarIndex - 1;
  RememberTruck(false);
  ShowTruck();
}

void TChooseTruckScreen::StartGame() {
  if (Form.MusicEnabled) {
    Form.StopSong("menumusic");
    Form.PlaySong("gamemusic");
  }
  Form.PlaySound("check");
  RememberTruck(true);
  Form.LeaveState(ssChooseTruck);
  Form.KillMenuLights();
  Form.OmegaSprite1->FreeDead();
  if (Form.GameImagesPending) {
    // The race pictures load once; the loading picture stays up meanwhile, so it is shown even when
    // this falls in a frame run only to catch up (the load then holds that picture for a while).
    const bool drawing = Form.OmegaScreen1->Drawing();
    Form.OmegaScreen1->SetDrawing(true);
    Form.OmegaFont1->SetFont("Arial", kLoadingFontSize, engine::fsBold);
    Form.SetFontColor(*Form.OmegaFont1, kLoadingShade, kLoadingShade, kLoadingShade);
    Form.OmegaScreen1->Clear(0, 0, 0, 0);
    Form.OmegaScreen1->BeginScene();
    if (engine::TImageListItem* back = Form.OmegaImageList1->ImageList().Find("undermenu"))
      back->Draw(kLoadingX, 0, 0);
    Form.DrawCentredText(*Form.OmegaFont1, kLoadingCentreX, kLoadingY, "Loading");
    Form.OmegaScreen1->EndScene();
    Form.OmegaScreen1->SetDrawing(drawing);
  }
  // The menus' textures are freed before the race's pictures are read and their textures made, which
  // then take their place; they are made again when the player is back in the menus.
  Form.OmegaImageList1->UnloadAll();
  if (Form.GameImagesPending) {
    Form.GameImageList->ImageList().LoadFromFile(TForm1::kRaceArchive);
    Form.GameImageList->BuildAll();
    Form.RequirePictures(*Form.GameImageList, RacePictureNames(), TForm1::kRaceArchive);
    Form.GameImagesPending = false;
  }
  game::NewCareer(*Form.Race);
  Form.EnterState(ssRace);
}

void TChooseTruckScreen::ShowRememberedTruck() {
  if (Form.Profiles.PlayerCount <= 0) return;
  game::TCatalogues& c = Form.Race->Catalogues;
  const int32_t remembered = Form.Profiles.Players[Form.Profiles.PlayerIndex].Value;
  if (remembered >= 0 && remembered <= c.LastCarIndex && c.CarTypes[remembered].Available)
    c.CarIndex = remembered;
}

void TChooseTruckScreen::RememberTruck(bool save) {
  if (Form.Profiles.PlayerCount <= 0) return;
  Form.Profiles.Players[Form.Profiles.PlayerIndex].Value = Form.Race->Catalogues.CarIndex;
  if (save) Form.WriteSettings();
}

}  // namespace app
