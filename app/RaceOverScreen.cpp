// The screens that end a race, shown over the frozen race: the results (state 16) with the bonus
// count and the way on to the next race, and the clock run out (state 24).

#include "app/Form1.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUIList.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace app {

namespace {

constexpr int32_t kPictureX = 60;
constexpr int32_t kPictureY = 90;
constexpr int32_t kPictureZ = 2000;
constexpr int32_t kOpaque = 255;
constexpr int32_t kNextButtonX = 308;
constexpr int32_t kNextButtonY = 430;
constexpr int32_t kLinesCentreX = 593;
constexpr int32_t kLineY[TForm1::kResultLines] = {220, 270, 323, 376};
constexpr int32_t kTimeUpFrames = 200;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

void TextCentred(engine::TOmegaFont& font, int32_t centreX, int32_t y, std::string_view text) {
  font.TextOut(centreX - font.TextWidth(text) / 2, y, text);
}

std::string TwoDigits(int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, v < 10 && v >= 0 ? "0%d" : "%d", v);
  return buffer;
}

}  // namespace

engine::TSprite* TForm1::MakeRaceScreenPicture(const char* imageName, const char* spriteName) {
  auto* picture = OmegaSprite1->Make<engine::TSprite>();
  picture->SetX(kPictureX);
  picture->SetY(kPictureY);
  picture->SetZ(kPictureZ);
  if (engine::TImageListItem* item = Race->RaceImage(imageName)) {
    picture->SetWidth(item->ImageWidth());
    picture->SetHeight(item->ImageHeight());
    picture->SetImage(item);
  } else {
    // Without its picture the sprite shows nothing rather than a placeholder square.
    picture->Visible = false;
  }
  picture->SetAlpha(kOpaque);
  picture->SetName(spriteName);
  return picture;
}

void TForm1::KillRaceScreenPicture() {
  if (RaceScreenPicture) RaceScreenPicture->Kill();
  RaceScreenPicture = nullptr;
}

void TForm1::DrawFrozenRace() {
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  OmegaSprite1->DrawAll();
  if (engine::TImageListItem* shade = Race->RaceImage("undermenu")) shade->Draw(0, 0, 0);
  if (RaceScreenPicture) RaceScreenPicture->Draw();
  OmegaGUI1->Draw();
}

// --- State 16: results ---

void TForm1::EnterRaceOver() {
  ClearKeysReleased();
  ClearKeysDown();
  ScreenState = ssRaceOver;
  OmegaFont1->SetFont("Gungsuh", 15, engine::fsBold);
  OmegaFont1->Red = 21;
  OmegaFont1->Green = 16;
  OmegaFont1->Blue = 137;
  if (Race->Player) Race->Player->Visible = true;
  ResultsStep = 0;

  RacePage = OmegaGUI1->NewList("GUI2");
  OmegaGUI1->BringToFront(RacePage);
  NextRaceButton = RacePage->Create<engine::TOmegaButton>();
  NextRaceButton->Caption.clear();
  NextRaceButton->Name = "0";
  NextRaceButton->TextColor = kOpaqueBlack;
  if (engine::TImageListItem* picture = Race->RaceImage("bro_next")) {
    NextRaceButton->SetWidth(picture->TileWidth());
    NextRaceButton->SetHeight(picture->TileHeight());
    NextRaceButton->SetStateImage(engine::TOmegaGUIComponent::kStateNormal, picture);
    NextRaceButton->SetStatePattern(engine::TOmegaGUIComponent::kStateNormal, 0);
    NextRaceButton->SetStateImage(engine::TOmegaGUIComponent::kStateHover, picture);
    NextRaceButton->SetStatePattern(engine::TOmegaGUIComponent::kStateHover, 1);
  }
  NextRaceButton->SetLeft(kNextButtonX);
  NextRaceButton->SetTop(kNextButtonY);
  NextRaceButton->OnClick = [this](engine::TOmegaGUIComponent*) { NextRace(); };
  // Hidden until the bonus has been counted.
  NextRaceButton->Visible = false;

  PlaySound("finish");
  RaceScreenPicture = MakeRaceScreenPicture("scr_raceover", "raceover");
  game::OpenResults(*Race);
  MenuSlideFrame = 0;
  ShowPointer(true);
}

void TForm1::RaceOverFrame() {
  game::TRace& race = *Race;
  // 1. The race stays frozen: no update, no freeing.
  DrawFrozenRace();
  if (engine::TSprite* pointer = PointerSprite()) pointer->Update(0);
  // 2.-5.
  const game::TResultsFrame r = game::StepResults(race, MenuSlideFrame, ResultsStep);
  ResultsStep = r.ResultsStep;
  if (r.ButtonShown && NextRaceButton) NextRaceButton->Visible = true;
  // 6.
  const std::string lines[kResultLines] = {
      std::to_string(race.FinishPlace),
      std::to_string(race.FinishMinutes) + ":" + TwoDigits(race.FinishSeconds) + ":" +
          TwoDigits(race.FinishHundredths),
      std::to_string(race.RaceBonus),
      std::to_string(race.Score),
  };
  for (int32_t i = 0; i < kResultLines && i < ResultsStep; ++i) {
    TextCentred(*OmegaFont1, kLinesCentreX, kLineY[i], lines[i]);
  }
  if (engine::TSprite* pointer = PointerSprite()) pointer->Draw();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveRaceOver() {
  KillRaceScreenPicture();
  if (RacePage) OmegaGUI1->FreeList(RacePage);
  RacePage = nullptr;
  NextRaceButton = nullptr;
  OmegaSprite1->FreeDead();
}

void TForm1::NextRace() {
  PlaySound("check");
  Race->RecordBestTime();
  ResultsStep = 0;
  LeaveState(ssRaceOver);
  LeaveState(ssRace);
  ++Race->Level;
  game::RaiseDifficulty(*Race);
  EnterState(ssRace);
}

// --- State 24: the clock ran out ---

void TForm1::EnterTimeUp() {
  ClearKeysReleased();
  PlaySound("timesup");
  // The settings file pads names with "%".
  while (!PlayerName.empty() && PlayerName.back() == '%') PlayerName.pop_back();
  ScreenState = ssTimeUp;
  RaceTimer->SetEnabled(false);
  CaretFrame = 0;
  MenuSlideFrame = 0;
  RaceScreenPicture = MakeRaceScreenPicture("scr_timesup", "yourscoreis");
  game::UpdateRaceWorld(*Race);
  if (Race->Player) Race->Player->Visible = true;
}

void TForm1::TimeUpFrame() {
  if (MenuSlideFrame >= 0 && MenuSlideFrame < kTimeUpFrames) ++MenuSlideFrame;
  if (MenuSlideFrame == kTimeUpFrames) {
    LeaveState(ssTimeUp);
    EnterState(ssYourScore);
    if (ScreenState != ssTimeUp) return;
  }
  DrawFrozenRace();
  UpdateAndDrawPointer();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveTimeUp() {
  KillRaceScreenPicture();
  OmegaSprite1->FreeDead();
}

}  // namespace app
