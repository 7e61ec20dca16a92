// The truck choice (state 15): one truck of the catalogue at a time with bars for its driving
// values, and the start of a new career with the truck shown.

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
constexpr std::array<double, TForm1::kTruckBarCount> kBarY = {341, 361, 380, 400};
constexpr std::array<const char*, TForm1::kTruckBarCount> kBarNames = {"bar1", "bar2", "bar3", "bar4"};
constexpr int kRaceButton = 3;
// The "Loading" frame of the first game start.
constexpr int32_t kLoadingFontSize = 62;
constexpr uint8_t kLoadingShade = 250;
constexpr int32_t kLoadingX = 1;
constexpr int32_t kLoadingCentreX = 400;
constexpr int32_t kLoadingY = 450;

// Each bar's length shows one driving value of the truck.
std::array<float, TForm1::kTruckBarCount> BarScales(const game::TCarType& truck) {
  return {static_cast<float>(truck.MaxSpeed / 15), static_cast<float>(truck.Acceleration * 10 + 0.1),
          static_cast<float>(truck.Steering + 0.2), static_cast<float>(truck.Grip)};
}

}  // namespace

void TForm1::EnterChooseTruck() {
  SetScreenState(ssChooseTruck);
  OmegaFont1->SetFont("Arial", 13, engine::fsBold);
  SetFontColor(*OmegaFont1, 30, 30, 30);
  NewPage();
  engine::TOmegaImageList& images = *OmegaImageList1;
  AddPageButton(images, "bc_next", 521, 254, [this] { NextTruck(); });
  AddPageButton(images, "bc_prev", 257, 254, [this] { PrevTruck(); });
  AddPageButton(images, "b_back", 201, 436, [this] {
    LeaveState(ssChooseTruck);
    PlaySound("check");
    EnterState(ssMainMenu);
  });
  AddPageButton(images, "bc_race", 407, 436, [this] { StartGame(); });
  MenuPicture = MakeMenuPicture(60, 90, kPanelZ, "scr_choosecar", "choosetrack");
  ShowRememberedTruck();
  TruckPicture =
      MakeMenuPicture(kTruckX, kTruckY, kTruckZ,
                      Race->Catalogues.CarTypes[Race->Catalogues.CarIndex].ImageName.c_str(), "carimage");
  for (int i = 0; i < kTruckBarCount; ++i)
    TruckBars[i] = MakeMenuPicture(kBarX, kBarY[i], kBarZ, "bar", kBarNames[i]);
  ShowTruck();
  SetButtonAvailable(PageButtons[kRaceButton], true);
  Race->EndFrame = 0;
  ClearKeysReleased();
  MenuSlideFrame = 0;
}

void TForm1::ChooseTruckFrame() {
  auto consume = [this](int key) {
    if (!KeysReleased[key]) return false;
    KeysReleased[key] = false;
    return true;
  };
  if (consume(platform::vk::kEscape)) {
    PlaySound("check2");
    LeaveState(ssChooseTruck);
    EnterState(ssMainMenu);
    return;
  }
  // Up, Down and Tab move over the buttons; Enter presses the highlighted one.
  if (PageKeys(nullptr)) return;
  if (consume(platform::vk::kReturn)) {
    // Only the key asks whether the truck may be driven; the button starts any truck shown.
    if (Race->Catalogues.CarTypes[Race->Catalogues.CarIndex].Available) {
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
  BeginMenuFrame(*OmegaImageList1, "undermenu", 1);
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  OmegaGUI1->Draw();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveChooseTruck() {
  FreePage();
  KillMenuPicture();
  KillTruckSprites();
  OmegaSprite1->FreeDead();
}

void TForm1::KillTruckSprites() {
  if (TruckPicture != nullptr) TruckPicture->Kill();
  TruckPicture = nullptr;
  for (TMenuScreen*& bar : TruckBars) {
    if (bar != nullptr) bar->Kill();
    bar = nullptr;
  }
}

void TForm1::ShowTruck() {
  const game::TCarType& truck = Race->Catalogues.CarTypes[Race->Catalogues.CarIndex];
  if (TruckPicture != nullptr) {
    TruckPicture->SetImage(OmegaImageList1->ImageList().Find(truck.ImageName));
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

void TForm1::NextTruck() {
  PlaySound("check");
  game::TCatalogues& c = Race->Catalogues;
  c.CarIndex = c.CarIndex >= c.LastCarIndex ? 0 : c.CarIndex + 1;
  RememberTruck(false);
  ShowTruck();
}

void TForm1::PrevTruck() {
  PlaySound("check");
  game::TCatalogues& c = Race->Catalogues;
  c.CarIndex = c.CarIndex <= 0 ? c.LastCarIndex : c.CarIndex - 1;
  RememberTruck(false);
  ShowTruck();
}

void TForm1::StartGame() {
  if (MusicEnabled) {
    StopSong("menumusic");
    PlaySong("gamemusic");
  }
  PlaySound("check");
  RememberTruck(true);
  LeaveState(ssChooseTruck);
  KillMenuLights();
  OmegaSprite1->FreeDead();
  if (GameImagesPending) {
    // The race pictures load once; the loading picture stays up meanwhile, so it is shown even when
    // this falls in a frame run only to catch up (the load then holds that picture for a while).
    const bool drawing = OmegaScreen1->Drawing();
    OmegaScreen1->SetDrawing(true);
    OmegaFont1->SetFont("Arial", kLoadingFontSize, engine::fsBold);
    SetFontColor(*OmegaFont1, kLoadingShade, kLoadingShade, kLoadingShade);
    OmegaScreen1->Clear(0, 0, 0, 0);
    OmegaScreen1->BeginScene();
    if (engine::TImageListItem* back = OmegaImageList1->ImageList().Find("undermenu"))
      back->Draw(kLoadingX, 0, 0);
    DrawCentredText(*OmegaFont1, kLoadingCentreX, kLoadingY, "Loading");
    OmegaScreen1->EndScene();
    OmegaScreen1->SetDrawing(drawing);
  }
  // The menus' textures are freed before the race's pictures are read and their textures made, which
  // then take their place; they are made again when the player is back in the menus.
  OmegaImageList1->UnloadAll();
  if (GameImagesPending) {
    GameImageList->ImageList().LoadFromFile(kRaceArchive);
    GameImageList->BuildAll();
    RequirePictures(*GameImageList, RacePictureNames(), kRaceArchive);
    GameImagesPending = false;
  }
  game::NewCareer(*Race);
  EnterState(ssRace);
}

void TForm1::ShowRememberedTruck() {
  if (Profiles.PlayerCount <= 0) return;
  game::TCatalogues& c = Race->Catalogues;
  const int32_t remembered = Profiles.Players[Profiles.PlayerIndex].Value;
  if (remembered >= 0 && remembered <= c.LastCarIndex && c.CarTypes[remembered].Available) c.CarIndex = remembered;
}

void TForm1::RememberTruck(bool save) {
  if (Profiles.PlayerCount <= 0) return;
  Profiles.Players[Profiles.PlayerIndex].Value = Race->Catalogues.CarIndex;
  if (save) WriteSettings();
}

}  // namespace app
