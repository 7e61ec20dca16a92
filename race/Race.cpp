/*
 * Holds the shared race state's lookups, clock arithmetic and clean-up. Lookups by index or name
 * answer null, false or nothing when the item or its component is absent, so race objects can call
 * them without testing the components first. The results calls pass the race's score and time on
 * to the catalogues, which keep the progress.
 */
#include "race/Race.h"

#include "engine/GameTimer.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaSound3D.h"
#include "race/Player.h"

namespace game {

TRace::TRace() {
  Catalogues.InitTrackCatalogue();
  Catalogues.InitTruckCatalogue();
  Catalogues.ResetProgress();
  // Availability is marked once the progress file has been read (ApplyAvailability): until then
  // every track and truck stays unavailable, so that a smaller stored count is honoured.
}

// A slot within both bounds is returned as it stands and may still hold null, so callers test the
// result.
TEnemyCar* TRace::Enemy(int32_t i) const {
  if (i < 0 || i >= EnemyCount || i >= kEnemySlots) return nullptr;
  return Enemies[i];
}

engine::TImageListItem* TRace::RaceImage(const char* name) const {
  return GameImageList ? GameImageList->ImageList().Find(name) : nullptr;
}

engine::TImageListItem* TRace::MenuImage(const char* name) const {
  return OmegaImageList1 ? OmegaImageList1->ImageList().Find(name) : nullptr;
}

void TRace::PlaySound(const char* name) const {
  if (!Sound3D) return;
  if (engine::TSoundListItem* sound = Sound3D->SoundList.Find(name)) sound->Play();
}

bool TRace::SoundPlaying(const char* name) const {
  if (!Sound3D) return false;
  const engine::TSoundListItem* sound = Sound3D->SoundList.Find(name);
  return sound && sound->IsPlaying();
}

void TRace::SetRaceTimer(bool enabled) const {
  if (RaceTimer) RaceTimer->SetEnabled(enabled);
}

// The clock counts down from the limit, so bonus time has to be added back: a limit of 1:00:00
// (6000) plus 500 bonus hundredths, with the clock at 0:20:00 (2000), gives 4500, or 0:45:00. In a
// time trial the clock counts up and is already the answer.
TRaceTime TRace::ElapsedTime() const {
  if (TimeTrial) return ClockTime();
  const TRaceTime limit{TimeLimitMinutes, TimeLimitSeconds, TimeLimitHundredths};
  return FromHundredths(ToHundredths(limit) + ClockBonusHundredths - ToHundredths(ClockTime()));
}

bool TRace::RunUnlockCheck() {
  return Catalogues.CheckUnlock(ScoreAtResults, Score - ScoreAtResults);
}

bool TRace::AnyPlayerRacing() const {
  for (const TPlayer* player : PlayerTrucks()) {
    if (player && !player->Out && player->Racing) return true;
  }
  return false;
}

TPlayer* TRace::PlayerTruck(int32_t driver) const {
  if (driver == 0) return Player;
  return driver == 1 ? SecondPlayer : nullptr;
}

// Only the pointers and EnemyCount are reset; the sprites are not killed here, and progress values
// and checkpoints keep their contents.
void TRace::ForgetRaceSprites() {
  Player = nullptr;
  SecondPlayer = nullptr;
  Enemies.fill(nullptr);
  EnemyCount = 0;
  LastPiece = nullptr;
  StartArrows = nullptr;
}

void TRace::RecordBestTime() {
  if (!RaceFinished || TimeTrial) return;
  Catalogues.UpdateBestTime(Catalogues.TrackIndex, PlayerTime);
}

// Index 0 is never handed out, as checkpoints count from 1.
const TCheckpoint* TRace::Checkpoint(int32_t k) const {
  if (k < 1 || k > CheckpointCount || k > kMaxCheckpoints) return nullptr;
  return &Checkpoints[k];
}

}  // namespace game
