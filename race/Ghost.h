#pragma once
// The ghost of a time trial: the best run's truck drawn translucent where that run was after as
// many world frames as the race has run now.
//
// It is a picture and nothing more: its sprite belongs to no sprite manager, so no update pass
// sees it, no contact test meets it, it takes no bonus and draws no random number. The race runs
// exactly the same with it as without it. Its poses come from the best run's recording played
// again beforehand (app/ReplayRun.h GhostTrackOf), so they are that run's, frame for frame.

#include "engine/OmegaSprite.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

class TRace;

// The player's truck as a picture: its top-left corner relative to checkpoint 1 (which moves with
// the world, so these are road coordinates), and its drawn angle.
struct TGhostPose {
  float X = 0;
  float Y = 0;
  float Angle = 0;
  bool operator==(const TGhostPose&) const = default;
};
// Null without a truck or checkpoints.
std::optional<TGhostPose> PlayerPose(const TRace& race);

// Poses by world frames run: [0] as the race was built, [k] after its k-th frame.
using TGhostTrack = std::vector<TGhostPose>;

class TGhost {
 public:
  static constexpr int32_t kAlpha = 110;

  TGhost(TGhostTrack track, int32_t carType, int32_t pattern);
  // Draws the pose after worldSteps frames (the last pose once the run is over) on the race's
  // picture under way.
  void Draw(const TRace& race, int64_t worldSteps);
  const TGhostTrack& Track() const { return track_; }
  // Times Draw put the truck on the picture (tests and the dump read it).
  int64_t Drawn() const { return drawn_; }

 private:
  TGhostTrack track_;
  int32_t carType_ = 0;
  int32_t pattern_ = 0;
  engine::TSprite sprite_{nullptr};
  int64_t drawn_ = 0;
};

}  // namespace game
