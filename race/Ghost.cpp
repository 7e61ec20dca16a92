/*
 * Expresses the player's truck position as an offset from checkpoint 1 and draws a recorded track
 * of such offsets back into the scrolling world. Draw adds the checkpoint's present position to
 * the stored pose, so the ghost follows the scroll without being moved itself. The race is only
 * read.
 */
#include "race/Ghost.h"

#include "race/Player.h"
#include "race/Race.h"

#include <algorithm>

namespace game {

std::optional<TGhostPose> PlayerPose(const TRace& race) {
  const TCheckpoint* origin = race.Checkpoint(1);
  if (race.Player == nullptr || origin == nullptr) return std::nullopt;
  return TGhostPose{static_cast<float>(race.Player->X() - origin->X),
                    static_cast<float>(race.Player->Y() - origin->Y), race.Player->Angle};
}

TGhost::TGhost(TGhostTrack track, int32_t carType, int32_t pattern)
    : track_(std::move(track)), carType_(carType), pattern_(pattern) {}

void TGhost::Draw(const TRace& race, int64_t worldSteps) {
  const TCheckpoint* origin = race.Checkpoint(1);
  if (track_.empty() || origin == nullptr || race.Player == nullptr) return;
  engine::TImageListItem* picture = race.RaceImage(RaceCarPicture(carType_));
  if (picture == nullptr) return;
  // Set up on the first draw and again only if the race's picture changes; later frames keep the
  // rotation centre copied here.
  if (sprite_.Image() != picture) {
    sprite_.SetImage(picture);
    // Turned about the same point as the player's truck.
    sprite_.RotationCenterX = race.Player->RotationCenterX;
    sprite_.RotationCenterY = race.Player->RotationCenterY;
    sprite_.SetAlpha(kAlpha);
  }
  sprite_.SetPatternIndex(pattern_);
  // With 3 poses, step 5 clamps to index 2 and a negative step to 0. The empty check above keeps
  // the upper bound from becoming -1.
  const TGhostPose& pose = track_[static_cast<size_t>(
      std::clamp<int64_t>(worldSteps, 0, static_cast<int64_t>(track_.size()) - 1))];
  sprite_.SetX(static_cast<float>(origin->X + pose.X));
  sprite_.SetY(static_cast<float>(origin->Y + pose.Y));
  sprite_.Angle = pose.Angle;
  sprite_.Draw();
  ++drawn_;
}

}  // namespace game
