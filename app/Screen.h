#pragma once
// A screen of the game: what it does when it is entered, in each frame it shows and when it is
// left, with its state code as its identity. Each screen owns what it shows (its page of widgets,
// its panel pictures, its counters) and frees it when it is left. The form keeps the screens shown
// on a stack: one opened over another (the exit question, the pause, the in-race menu, a wreck, the
// results) leaves the one beneath as it stands, and going back to it is taking the top one off.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class TOmegaButton;
class TOmegaEdit;
class TOmegaGUIComponent;
class TOmegaGUIList;
class TOmegaImageList;
class TOmegaScrollBar;
}  // namespace engine

namespace app {

class TForm1;
class TGameMenuScreen;
class TMenuScreen;

class TScreen {
 public:
  static constexpr int kPageButtonSlots = 10;

  TScreen(TForm1& form, uint8_t state) : Form(form), state_(state) {}
  virtual ~TScreen() = default;
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // The state code (app/ScreenState.h) this screen is.
  uint8_t State() const { return state_; }

  virtual void Enter() {}
  virtual void Frame() {}
  virtual void Leave() {}
  // The exit question opens over this screen: its page hides and takes nothing until it is back.
  virtual void Cover();
  virtual void Uncover();
  // The race's sprites lie under this screen (the exit question then draws over them, shaded).
  virtual bool OverRace() const { return false; }
  // The frame counter the headless dump shows ("menuSlideFrame"); a screen that opens over the race
  // without one of its own shows the one beneath.
  virtual int32_t SlideFrame() const { return Frames; }

  // What the screen shows: its page "GUI2" with its buttons, edit box and level bar, and its panel
  // (menu pictures / race pictures; sprites of the form's sprite manager).
  engine::TOmegaGUIList* Page = nullptr;
  std::array<engine::TOmegaButton*, kPageButtonSlots> PageButtons{};
  int32_t PageButtonCount = 0;
  engine::TOmegaEdit* EditBox = nullptr;
  engine::TOmegaScrollBar* LevelBar = nullptr;
  TMenuScreen* MenuPicture = nullptr;
  TGameMenuScreen* GamePicture = nullptr;
  // Frames the screen has shown (its fades, waits and start lights count them).
  int32_t Frames = 0;
  // Frames left of the flash of a box that refused a character.
  int32_t EditFlashFrames = 0;
  // The page's widget under the highlight (available), or null.
  engine::TOmegaGUIComponent* Highlighted() const;
  // The greyed tiles of the page's unavailable buttons.
  void DrawGreyedButtons();

 protected:
  TForm1& Form;

  // A new page "GUI2" in front of the others; the slots start empty.
  void NewPage();
  // Frees the page with its widgets (safe from a handler of one of them).
  void FreePage();
  // The button recipe: a picture of images with tile 0 normal and tile 1 under the pointer.
  engine::TOmegaButton* AddPageButton(engine::TOmegaImageList& images, const char* imageName, int32_t x,
                                      int32_t y, std::function<void()> action);
  // An unavailable button is neither drawn nor clickable; the frame draws its greyed tile instead.
  static void SetButtonAvailable(engine::TOmegaButton* button, bool available);
  // The name or free-text box of the profile and option screens.
  engine::TOmegaEdit* AddEditBox(const char* imageName, int32_t x, int32_t y);
  TMenuScreen* MakeMenuPicture(double x, double y, int32_t z, const char* imageName, const char* spriteName,
                               int32_t alpha = kOpaque);
  TGameMenuScreen* MakeGamePicture(const char* imageName, const char* spriteName);
  void KillMenuPicture();
  void KillGamePicture();
  // The frozen race under an in-game panel: sprites without update, the darkening, the panel and
  // the widgets; the pointer is moved but not drawn yet.
  void DrawInGameScene();
  // The whole in-game frame: the scene, the pointer, presented.
  void DrawInGameFrame();
  // Esc released: plays "check2" and goes from this screen to another; false when Esc was not
  // released.
  bool EscapeTo(uint8_t to);
  // ===== The keyboard on the menu screens =====
  // Tab (Shift+Tab back) and, with upDown, Up/Down move the highlight over the page's available
  // buttons (and its edit box with includeEdit), shown with their pointer-over look; the mouse
  // moves the same highlight. Enter presses the highlighted button, or mainButton when none is;
  // Space presses the highlighted one unless a box is taking text. True when a button was pressed
  // (the screen may have changed).
  bool PageKeys(engine::TOmegaGUIComponent* mainButton, bool upDown = true, bool includeEdit = false);
  void MoveHighlight(int step, bool includeEdit = false);
  // The caret blink of an edit box, once per frame, and the Backspace key.
  void CaretBlink();
  void RemoveLastEditCharacter();
  // A character the name or text box refused: a short sound and a flash of the box.
  void RefuseCharacter();
  void StepEditFlash();

  static constexpr int32_t kOpaque = 255;

 private:
  uint8_t state_;
  int32_t coveredFocus_ = 0;
};

// The screen of a state code; null for a code that names no screen.
std::unique_ptr<TScreen> MakeScreen(TForm1& form, uint8_t state);

}  // namespace app
