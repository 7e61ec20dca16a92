/*
 * Records a picture's drawing calls as commands and plays them back on the inner device, at
 * different moments between two game frames. While holding, filter, clear and quad calls are
 * appended to drawing_, and a quad remembers the index of the motion set by SetMotion. Present
 * ends the picture: with a moving quad it becomes held_, which ShowHeld replays and presents;
 * without one it goes out at once. Texture calls are not recorded, so a destruction waits in
 * doomed_ while either picture names the texture.
 */
#include "engine/MotionRenderer.h"

#include <algorithm>

namespace engine {

TMotionRenderer::~TMotionRenderer() = default;

void TMotionRenderer::SetHolding(bool holding) {
  if (holding == holding_) return;
  holding_ = holding;
  if (holding_) return;
  // What was drawn of the picture under way goes on as it is; nothing held is shown any more.
  Replay(drawing_, 1.0f, true);
  // The replay comes first because drawing_ may still name textures in doomed_, which are
  // destroyed below. Nothing is presented here: with holding off, the caller's own Present goes
  // straight through and shows what was replayed.
  drawing_.Clear();
  held_.Clear();
  heldValid_ = false;
  motion_ = -1;
  for (platform::TextureId texture : doomed_) inner_.DestroyTexture(texture);
  doomed_.clear();
}

void TMotionRenderer::SetMotion(const TQuadMotion* motion) {
  if (!holding_ || motion == nullptr) {
    motion_ = -1;
    return;
  }
  // The motion is copied and quads refer to it by index, which stays valid when the vector grows;
  // a pointer into it might not.
  drawing_.motions.push_back(*motion);
  motion_ = static_cast<int32_t>(drawing_.motions.size() - 1);
}

size_t TMotionRenderer::HeldMovingQuads() const {
  if (!heldValid_) return 0;
  return static_cast<size_t>(
      std::count_if(held_.commands.begin(), held_.commands.end(),
                    [](const TCommand& c) { return c.kind == TCommand::Kind::Quad && c.motion >= 0; }));
}

platform::TextureId TMotionRenderer::CreateTexture(const platform::Image& picture, int gridWidth,
                                                   int gridHeight) {
  return inner_.CreateTexture(picture, gridWidth, gridHeight);
}

bool TMotionRenderer::UpdateTexture(platform::TextureId texture, const platform::Image& image) {
  return inner_.UpdateTexture(texture, image);
}

bool TMotionRenderer::Uses(const TPicture& picture, platform::TextureId texture) const {
  return std::any_of(picture.commands.begin(), picture.commands.end(), [texture](const TCommand& c) {
    return c.kind == TCommand::Kind::Quad && c.texture == texture;
  });
}

void TMotionRenderer::DestroyTexture(platform::TextureId texture) {
  if (holding_ && (Uses(drawing_, texture) || (heldValid_ && Uses(held_, texture)))) {
    doomed_.push_back(texture);
    return;
  }
  inner_.DestroyTexture(texture);
}

void TMotionRenderer::DestroyDoomed() {
  if (doomed_.empty()) return;
  std::vector<platform::TextureId> still;
  for (platform::TextureId texture : doomed_) {
    if (Uses(drawing_, texture) || (heldValid_ && Uses(held_, texture))) {
      still.push_back(texture);
    } else {
      inner_.DestroyTexture(texture);
    }
  }
  doomed_.swap(still);
}

void TMotionRenderer::SetLinearFilter(bool linear) {
  if (!holding_) {
    inner_.SetLinearFilter(linear);
    return;
  }
  TCommand command;
  command.kind = TCommand::Kind::Filter;
  command.linear = linear;
  drawing_.commands.push_back(command);
}

void TMotionRenderer::Clear(uint32_t argb) {
  if (!holding_) {
    inner_.Clear(argb);
    return;
  }
  TCommand command;
  command.kind = TCommand::Kind::Clear;
  command.color = argb;
  drawing_.commands.push_back(command);
}

void TMotionRenderer::DrawQuad(const platform::Vertex (&corners)[4], platform::TextureId texture,
                               platform::BlendState blend) {
  if (!holding_) {
    inner_.DrawQuad(corners, texture, blend);
    return;
  }
  TCommand& command = drawing_.commands.emplace_back();
  std::copy(std::begin(corners), std::end(corners), command.corners);
  command.texture = texture;
  command.blend = blend;
  command.motion = motion_;
  if (motion_ >= 0) drawing_.moves = true;
}

void TMotionRenderer::Present() {
  if (!holding_) {
    inner_.Present();
    return;
  }
  // The index points into drawing_.motions, which is emptied below; if kept, it would reach past
  // the end for the next picture's quads.
  motion_ = -1;
  if (drawing_.moves) {
    std::swap(held_, drawing_);
    heldValid_ = true;
    heldShownOnce_ = false;
  } else {
    // Nothing moves: the picture is the same at every fraction, so it goes out now, as drawn.
    held_.Clear();
    heldValid_ = false;
    Replay(drawing_, 1.0f, true);
    inner_.Present();
  }
  // After a swap this is the previous held picture. It is cleared before DestroyDoomed, so that
  // only the new held_ can keep a texture waiting.
  drawing_.Clear();
  DestroyDoomed();
}

bool TMotionRenderer::ShowHeld(float fraction) {
  if (!heldValid_) return false;
  // Present resets heldShownOnce_, so a new picture is shown even at the fraction last used.
  if (heldShownOnce_ && fraction == lastFraction_) return true;
  Replay(held_, fraction, false);
  inner_.Present();
  ++heldShown_;
  heldShownOnce_ = true;
  lastFraction_ = fraction;
  return true;
}

void TMotionRenderer::Replay(const TPicture& picture, float fraction, bool exact) {
  // Exact differs from fraction 1: a sprite at 10.4 drawn at pixel 10 has toX 0.4, so under an
  // unscaled screen fraction 1 still shifts its quads by 0.4.
  if (!exact) {
    shifts_.resize(picture.motions.size());
    for (size_t i = 0; i < picture.motions.size(); ++i) shifts_[i] = ShiftAt(picture.motions[i], fraction);
  }
  for (const TCommand& command : picture.commands) {
    switch (command.kind) {
      case TCommand::Kind::Clear:
        inner_.Clear(command.color);
        break;
      case TCommand::Kind::Filter:
        inner_.SetLinearFilter(command.linear);
        break;
      case TCommand::Kind::Quad:
        if (!exact && command.motion >= 0) {
          // The shift works on a copy, since a held picture can be replayed at another fraction
          // and must start from the drawn corners each time.
          platform::Vertex corners[4] = {command.corners[0], command.corners[1], command.corners[2],
                                         command.corners[3]};
          ApplyShift(shifts_[static_cast<size_t>(command.motion)], corners, 4);
          inner_.DrawQuad(corners, command.texture, command.blend);
        } else {
          inner_.DrawQuad(command.corners, command.texture, command.blend);
        }
        break;
    }
  }
}

}  // namespace engine
