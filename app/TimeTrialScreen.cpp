/*
 * Lists the day's roads with their best times and starts a run on the chosen one. Enter reads the
 * best times into a table, which Frame draws without touching the files again. Race leaves the
 * screen and calls StartTimeTrial, which swaps the menu pictures for the race's, makes the trial
 * with its ghost, seeds the generator and enters the race. The form keeps the trial afterwards, so
 * the list opens again on the level last raced, until Back drops it.
 */
#include "app/TimeTrialScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/PictureNames.h"
#include "app/ReplayRecorder.h"
#include "app/TimeTrial.h"
#include "engine/OmegaButton.h"
#include "engine/Random.h"
#include "race/Career.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

constexpr int32_t kPanelZ = 20;
constexpr int32_t kFirstRowY = 196;
constexpr int32_t kRowHeight = 17;
constexpr int32_t kLevelCentreX = 244;
constexpr int32_t kTimeCentreX = 380;
constexpr int32_t kDriverCentreX = 540;
constexpr int32_t kMarkX = 196;
constexpr int32_t kDayCentreX = 400;
constexpr int32_t kDayY = 160;
constexpr char kMenuFont[] = "Gungsuh";

std::string DayText(int32_t day) {
  char text[32];
  // 20240305 splits into 2024, 202403 % 100 = 3 and 5, shown as 2024-03-05.
  std::snprintf(text, sizeof text, "Roads of %04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return text;
}

}  // namespace

TTimeTrialScreen::TTimeTrialScreen(TForm1& form) : TScreen(form, ssTimeTrial) {}

void TTimeTrialScreen::Enter() {
  TForm1& f = Form;
  f.SetScreenState(ssTimeTrial);
  // Back from a run: the race pictures are made again when the next one starts.
  f.GameImageList->UnloadAll();
  f.ClearKeysReleased();
  f.ShowCursor(true);
  const game::TCatalogues& c = f.Race->Catalogues;
  // At least level 1 is open, and the upper bound keeps every index into roads_ inside the array,
  // whose entry 0 is unused.
  open_ = std::clamp(c.TracksAvailable, 1, game::TCatalogues::kFilledTracks);
  // Without a trial the list starts at level 1; a trial's level above the open ones falls back to
  // the last open one.
  level_ = std::clamp(f.Trial ? f.Trial->Level() : 1, 1, open_);
  ReadBestTimes();
  NewPage();
  engine::TOmegaImageList& images = *f.OmegaImageList1;
  AddPageButton(images, "b_back", 116, 435, [this] { Back(); });
  raceButton_ = AddPageButton(images, "bc_race", 480, 436, [this] { Race(); });
  AddPageButton(images, "b_up", 650, 200, [this] { Choose(-1); });
  AddPageButton(images, "b_down", 650, 340, [this] { Choose(1); });
  MenuPicture = MakeMenuPicture(60, 90, kPanelZ, "scr_trial", "trialpanel");
  f.OmegaFont1->SetFont(kMenuFont, 11, engine::fsBold);
  TForm1::SetFontColor(*f.OmegaFont1, 20, 24, 60);
  f.OmegaFont2->SetFont(kMenuFont, 11, engine::fsBold);
  TForm1::SetFontColor(*f.OmegaFont2, 167, 9, 24);
  Frames = 0;
}

void TTimeTrialScreen::ReadBestTimes() {
  const int32_t day = Form.TrialDay();
  for (int32_t level = 1; level <= open_; ++level) {
    // Reset first, so a road without a kept run shows no time or driver from an earlier visit.
    roads_[level] = {};
    if (const std::optional<game::TReplay> best = ReadTrialBest(Form.ReplayFolder(), level, day)) {
      roads_[level] = {best->TrialHundredths, best->Player};
    }
  }
}

void TTimeTrialScreen::Choose(int32_t step) {
  // The choice stops at both ends instead of wrapping; a step that leads nowhere makes no sound.
  const int32_t next = std::clamp(level_ + step, 1, open_);
  if (next != level_) Form.PlaySound("check");
  level_ = next;
}

void TTimeTrialScreen::Race() {
  Form.PlaySound("check");
  // The screen is left before StartTimeTrial unloads the menu pictures its page is drawn with.
  Form.LeaveState(ssTimeTrial);
  Form.StartTimeTrial(level_);
}

void TTimeTrialScreen::Back() {
  TForm1& f = Form;
  f.PlaySound("check");
  // With the trial gone, the next visit starts at level 1 again.
  f.Trial.reset();
  f.LeaveState(ssTimeTrial);
  // StartTimeTrial kills the menu lights, so they may have to be made anew after a run.
  if (f.MenuLights[0] == nullptr) f.CreateMenuLights();
  f.EnterState(ssMainMenu);
}

void TTimeTrialScreen::Frame() {
  TForm1& f = Form;
  // Clears the flag as it reports it, so one key release acts once.
  auto consume = [&f](int key) {
    if (!f.KeysReleased[key]) return false;
    f.KeysReleased[key] = false;
    return true;
  };
  if (consume(platform::vk::kEscape)) {
    f.PlaySound("check2");
    Back();
    // The screen has been left by now, so nothing of it may be drawn.
    return;
  }
  if (consume(platform::vk::kUp)) Choose(-1);
  if (consume(platform::vk::kDown)) Choose(1);
  // Enter races the chosen level unless another button is highlighted.
  if (PageKeys(raceButton_, false)) return;
  f.BeginMenuFrame(*f.OmegaImageList1, "undermenu", 1);
  f.UpdateSprites(0);
  f.OmegaSprite1->DrawAll();
  f.OmegaGUI1->Draw();
  f.DrawCentredText(*f.OmegaFont2, kDayCentreX, kDayY, DayText(f.TrialDay()));
  for (int32_t level = 1; level <= game::TCatalogues::kFilledTracks; ++level) {
    // Levels count from 1, so the first row stands at 196 + 17 = 213.
    const int32_t y = kFirstRowY + kRowHeight * level;
    engine::TOmegaFont& font = level == level_ ? *f.OmegaFont2 : *f.OmegaFont1;
    if (level == level_) f.DrawScreenText(font, kMarkX, y, ">");
    f.DrawCentredText(font, kLevelCentreX, y, "Level " + std::to_string(level));
    // Levels beyond open_ are listed too, but skip roads_, which ReadBestTimes fills only up to
    // open_.
    if (level > open_) {
      f.DrawCentredText(font, kTimeCentreX, y, "locked");
      continue;
    }
    const TRoadLine& road = roads_[level];
    f.DrawCentredText(font, kTimeCentreX, y,
                      road.BestHundredths >= 0 ? TrialTimeText(road.BestHundredths) : "-");
    if (!road.Driver.empty()) f.DrawCentredText(font, kDriverCentreX, y, road.Driver);
  }
  f.DrawCursor();
  f.OmegaScreen1->EndScene();
}

void TTimeTrialScreen::Leave() {
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
  // The button belonged to the page just freed.
  raceButton_ = nullptr;
}

// --- Starting a run ---

int32_t TForm1::TrialDay() const {
  // A day given in the options takes the place of today's date, for the list and the run alike.
  return options_.trialDay.value_or(Today());
}

std::filesystem::path TForm1::ReplayFolder() const {
  return options_.userFolder / kReplayFolder;
}

void TForm1::StartTimeTrial(int32_t level) {
  if (MusicEnabled) {
    StopSong("menumusic");
    PlaySong("gamemusic");
  }
  KillMenuLights();
  OmegaSprite1->FreeDead();
  OmegaImageList1->UnloadAll();
  // The archive is read only while the pictures are pending; later starts skip this.
  if (GameImagesPending) {
    GameImageList->ImageList().LoadFromFile(kRaceArchive);
    GameImageList->BuildAll();
    RequirePictures(*GameImageList, RacePictureNames(), kRaceArchive);
    GameImagesPending = false;
  }
  Trial = std::make_unique<TTimeTrial>(ReplayFolder(), level, TrialDay(), PlayerName);
  // The best run played again for its ghost: the generator is left as it was.
  Trial->LoadBest();
  game::NewTimeTrial(*Race, level);
  // The road of the day.
  engine::SetRandState(Trial->Seed());
  EnterState(ssRace);
}

}  // namespace app
