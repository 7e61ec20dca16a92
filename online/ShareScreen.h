#pragma once
// The closing screen (state 28): a background picture, link buttons that open files beside the game,
// and an exit button that becomes usable only after a countdown. All of it comes from one text file
// read once at start-up; without that file, or with any error in it, the screen has nothing to show
// and the game closes at once when the player quits.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class TOmegaFont;
class TOmegaImageList;
}  // namespace engine

namespace online {

// Relative to the game folder.
inline constexpr char kShareConfigFile[] = "wdata/config.ini";
// The target of the exit button.
inline constexpr char kExitTarget[] = "exit";
// Frames per step of the countdown.
inline constexpr int32_t kCountdownStepFrames = 100;

class TShareScreen {
 public:
  // A picture button of this screen (not a GUI widget).
  struct TButton {
    bool Hover = false;   // the pointer is over the hot rectangle (updated every frame)
    bool Active = false;  // drawn live: link buttons at once, the exit button after the countdown
    // A link button whose target file is missing is neither drawn nor live: no dead buttons.
    bool Available = true;
    int32_t HoverX = 0, HoverY = 0;  // where the hover picture is drawn
    int32_t HoverSpare[2] = {0, 0};  // read with the hover position, not used
    // The hot rectangle, edges included; its corner is also where the normal picture is drawn.
    int32_t HotX = 0, HotY = 0, HotWidth = 0, HotHeight = 0;
    // Where the exit button's waiting picture is drawn (a link button copies its hot rectangle here).
    int32_t IdleX = 0, IdleY = 0;
    int32_t IdleSpare[2] = {0, 0};
    std::string Target;  // the file to open, or "exit"
    std::string HoverFile, NormalFile, IdleFile;
    // Positions of the three pictures in the picture list.
    int32_t HoverImage = -1, NormalImage = -1, IdleImage = -1;

    bool IsExit() const { return Target == kExitTarget; }
  };

  // The pictures go into shareList (the form's ShareList); the countdown is drawn with
  // countdownFont (the form's OmegaFont4). Without a list the pictures are only checked, and without
  // a font the countdown is not drawn: enough for reading the configuration alone.
  explicit TShareScreen(engine::TOmegaImageList* shareList = nullptr,
                        engine::TOmegaFont* countdownFont = nullptr);

  // Reads the configuration (the game folder's "wdata/config.ini" unless another file is named) and
  // loads its pictures. Always returns true; HasContent tells whether the screen can be shown.
  // Called once, at start-up, after the picture list exists.
  bool LoadConfig(const std::string& fileName = kShareConfigFile);

  // Sets every button's Hover from the pointer position in back-buffer pixels.
  void UpdateHover(int32_t x, int32_t y);
  // One step of the countdown: the state-28 frame calls it before UpdateHover and DrawScreen.
  void AdvanceCountdown();
  // Makes the exit button live once the countdown is over, and draws the whole screen.
  void DrawScreen();
  // The number the countdown shows for the current HoldFrames (0 once it is over).
  int32_t CountdownNumber() const;

  // The exit button asks the main form to close (OnClose); a link button opens its target.
  void Activate(TButton& button);
  // A left press in state 28: activates every button under the pointer, in list order.
  void ActivateHovered();
  // The keyboard: moves the highlight (the hover look) to the next (step 1) or previous (-1) live
  // button, and presses the highlighted one, or the exit button when none is.
  void MoveHighlight(int step);
  void PressHighlighted();

  // Called by the exit button. The form grants the close only once HoldFrames is 0.
  std::function<void()> OnClose;

  bool HasContent = true;
  int32_t ButtonCount = 0;
  std::vector<TButton> Buttons;  // in file order; the last one is the exit button
  std::string BackgroundFile;
  int32_t BackgroundIndex = -1;
  int32_t HoldFrames = 0;  // frames left before the exit button works
  bool FixedFontSize = false;
  int32_t FontSize = 0;
  int32_t CountdownX = 0, CountdownY = 0;  // centre of the countdown number
  int32_t CountdownColor[3] = {0, 0, 0};   // the colour line as read (its order: SetUpCountdownFont)

 private:
  // Adds a picture file to the picture list; its position, or -1 (and HasContent false) when it
  // cannot be read.
  int32_t AddPicture(const std::string& fileName);
  void SetUpCountdownFont();
  void DrawPicture(int32_t index, int32_t x, int32_t y);
  void DrawCountdown();

  engine::TOmegaImageList* shareList_;
  engine::TOmegaFont* countdownFont_;
  int32_t pictureCount_ = 0;  // pictures checked without a list
};

}  // namespace online
