/*
 * Detects trucks crossing the finish and records their results. The line itself is an invisible,
 * angled contact area that drags a separate visible picture along. Each update moves the line,
 * rebuilds its corners, then tests opponents before players, and the race ends when the last
 * racing player has crossed.
 */
#include "world/FinishLine.h"

#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/Race.h"

#include <cmath>

namespace game {

namespace {
constexpr int32_t kFinishLineZ = 60;
constexpr int32_t kFinishPictureZ = 29;
}  // namespace

TFinishLine::TFinishLine(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double lineAngle)
    : TWorldSprite(sprites, race) {
  UseImage(race.RaceImage("fline"));
  SetName("fline");
  LineAngle = lineAngle;
  SetPatternIndex(0);
  RotationCenterX = RotationCenterY = 0.5f;
  CentreOn(x, y);
  SetZ(kFinishLineZ);
  Angle = static_cast<float>(LineAngle);
  Visible = false;
  // An upright box stands in until the first update computes the corners at the line's angle.
  Corners = RectQuad(X(), Y(), Width(), Height());
  CornerAngles = CornerAnglesFor(Width(), Height());
  Picture = sprites->Make<TFLineImage>(race, static_cast<float>(x), static_cast<float>(y));
}

void TFinishLine::Update(float) {
  // Moves first, because the picture and the corners below are both derived from the new position.
  MoveWithWorld();
  const double w = Width();
  const double h = Height();
  if (Picture) {
    Picture->SetX(static_cast<float>(X() + w / 2 - Picture->Width() / 2.0));
    Picture->SetY(static_cast<float>(Y() + h / 2 - Picture->Height() / 2.0));
  }
  Corners = game::Corners(X() + w / 2, Y() + h / 2, std::sqrt(w * w / 4 + h * h / 4), Angle, CornerAngles);

  for (int32_t i = 0; i < Race.EnemyCount; ++i) {
    TEnemyCar* enemy = Race.Enemy(i);
    // An opponent keeps racing a few frames beyond the line: it is entered at its first contact only.
    if (!enemy || !enemy->Racing || enemy->FinishCount > 0) continue;
    if (!QuadsOverlap(enemy->Corners, Corners)) continue;
    const TRaceTime time = Race.ElapsedTime();
    enemy->FinishMinutes = time.Minutes;
    enemy->FinishSeconds = time.Seconds;
    enemy->FinishHundredths = time.Hundredths;
    // Slots count from 1. Once the table is full, an opponent still keeps its own finish time but
    // gets no entry.
    if (Race.NextFinishSlot >= 1 && Race.NextFinishSlot <= kFinisherSlots) {
      Race.Finishers[Race.NextFinishSlot] = {enemy->Slot, time.Hundredths, time.Seconds, time.Minutes};
      ++Race.NextFinishSlot;
    }
    enemy->FinishCount += 1;
    enemy->Driving = false;
  }

  for (TPlayer* player : Race.PlayerTrucks()) {
    if (!player || player->Out || !player->Racing || !QuadsOverlap(player->Corners, Corners)) continue;
    // Cleared first: it stops a second entry on the next frame, and AnyPlayerRacing below must no
    // longer count this truck.
    player->Racing = false;
    player->FinishTime = Race.ElapsedTime();
    player->FinishPlace = player->Place;
    // The race-wide result fields hold driver 0's finish; another driver's stays on the truck.
    if (player->Driver == 0) {
      Race.FinishHundredths = Race.ClockHundredths;
      Race.FinishSeconds = Race.ClockSeconds;
      Race.FinishMinutes = Race.ClockMinutes;
      Race.PlayerTime = player->FinishTime;
      Race.FinishPlace = player->Place;
    }
    player->ControlEnabled = false;
    player->PlaceTracking = false;
    // The race is over once no player is still racing.
    if (!Race.AnyPlayerRacing()) {
      Race.RaceFinished = true;
      Race.SetRaceTimer(false);
      Race.EndFrame = 0;
    }
  }
}

TFLineImage::TFLineImage(engine::TOmegaSprite* sprites, TRace& race, float x, float y)
    : TRaceSprite(sprites, race) {
  UseImage(race.RaceImage("startline"));
  SetName("inplace");
  SetPatternIndex(0);
  CentreOn(x, y);
  RotationCenterX = RotationCenterY = 0.5f;
  SetZ(kFinishPictureZ);
}

}  // namespace game
