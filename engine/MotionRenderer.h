#pragma once
// The screen's device in front of the window's: everything goes straight through, until pictures
// are held (smooth motion in a window whose pictures wait for the display's retrace). Then each
// finished picture in which something moves is kept instead of shown, and the frame timer shows it
// at the display's pace with every moving quad placed between the last two game frames (ShowHeld).
// A picture in which nothing moves is shown at once, exactly as it was drawn, as without holding.
//
// Textures destroyed while a held picture may still draw them are destroyed once it is replaced.

#include "engine/MotionBlend.h"
#include "platform/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class TMotionRenderer final : public platform::Renderer {
 public:
  explicit TMotionRenderer(platform::Renderer& inner) : inner_(inner) {}
  ~TMotionRenderer() override;
  TMotionRenderer(const TMotionRenderer&) = delete;
  TMotionRenderer& operator=(const TMotionRenderer&) = delete;

  platform::Renderer& Inner() const { return inner_; }

  // Switching off shows nothing more of a held picture and destroys the textures kept for it; a
  // picture under way is passed on as drawn so far.
  void SetHolding(bool holding);
  bool Holding() const { return holding_; }
  // The motion of the quads drawn from now on (null: they stay where they are drawn). Only kept
  // while holding.
  void SetMotion(const TQuadMotion* motion);

  // Shows the held picture with every moving quad `fraction` (0..1) of the way from the frame
  // before to the last one. False when no picture is held. Showing the same picture at the same
  // fraction again presents nothing.
  bool ShowHeld(float fraction);
  bool HasHeld() const { return heldValid_; }
  // Pictures shown by ShowHeld, and the fraction of the last one.
  uint64_t HeldShown() const { return heldShown_; }
  float LastFraction() const { return lastFraction_; }
  // Quads of the held picture that move.
  size_t HeldMovingQuads() const;

  using platform::Renderer::CreateTexture;
  platform::TextureId CreateTexture(const platform::Image& picture, int gridWidth, int gridHeight) override;
  bool UpdateTexture(platform::TextureId texture, const platform::Image& image) override;
  void DestroyTexture(platform::TextureId texture) override;
  int MaxTextureSize() const override { return inner_.MaxTextureSize(); }
  void SetLinearFilter(bool linear) override;
  void Clear(uint32_t argb) override;
  void DrawQuad(const platform::Vertex (&corners)[4], platform::TextureId texture,
                platform::BlendState blend) override;
  void Present() override;
  bool SetFullScreen(bool fullScreen) override { return inner_.SetFullScreen(fullScreen); }
  bool SetVerticalSync(bool sync) override { return inner_.SetVerticalSync(sync); }
  bool ReadPixels(platform::Image& out) override { return inner_.ReadPixels(out); }
  std::string Name() const override { return inner_.Name(); }

 private:
  struct TCommand {
    enum class Kind : uint8_t { Clear, Quad, Filter };
    Kind kind = Kind::Quad;
    bool linear = false;
    uint32_t color = 0;
    platform::TextureId texture = 0;
    platform::BlendState blend;
    int32_t motion = -1;  // index into the picture's motions
    platform::Vertex corners[4];
  };
  struct TPicture {
    std::vector<TCommand> commands;
    std::vector<TQuadMotion> motions;
    bool moves = false;
    void Clear() {
      commands.clear();
      motions.clear();
      moves = false;
    }
  };

  // Draws a picture's commands on the inner device, each moving quad shifted by its motion at
  // fraction (no shift at all when exact is set).
  void Replay(const TPicture& picture, float fraction, bool exact);
  bool Uses(const TPicture& picture, platform::TextureId texture) const;
  // Destroys the textures waiting for pictures that no longer draw them.
  void DestroyDoomed();

  platform::Renderer& inner_;
  bool holding_ = false;
  int32_t motion_ = -1;
  TPicture drawing_;
  TPicture held_;
  bool heldValid_ = false;
  bool heldShownOnce_ = false;
  float lastFraction_ = 1.0f;
  uint64_t heldShown_ = 0;
  std::vector<platform::TextureId> doomed_;
  std::vector<TQuadShift> shifts_;
};

}  // namespace engine
