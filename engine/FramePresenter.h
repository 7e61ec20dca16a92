#pragma once
// What shows the game's pictures between game frames, as the frame timer sees it (the screen).

namespace engine {

class TFramePresenter {
 public:
  virtual ~TFramePresenter() = default;
  // Refresh rate, in pictures a second, of the display that paces the pictures shown between game
  // frames; 0 when pictures are shown only by the game frames themselves (smooth motion off, no
  // retrace wait, a headless run).
  virtual double PacingRate() const = 0;
  // Shows the last game frame's picture with what moves `fraction` (0..1) of the way from the frame
  // before. False when there is no such picture (nothing moved, so it was shown as drawn).
  virtual bool PresentBetweenFrames(float fraction) = 0;
};

}  // namespace engine
