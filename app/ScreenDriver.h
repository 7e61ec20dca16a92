#pragma once
// Plays the headless game as a player would, one screen at a time: clicks a button of the current
// page by its picture's name, presses keys and types text through the platform's input, and runs
// the frames that deliver them. Used by the end-to-end tests and the screenshot program.

#include <cstdint>
#include <string>

namespace app {

class GameHarness;
class TForm1;

// The centre of a button on the widgets' pages showing the picture imageName; false when there is
// no such button or it is unavailable.
bool FindPageButton(const TForm1& form, const std::string& imageName, int& x, int& y);

// Clicks that button in the next frame and runs the frame. False (and nothing done) without it.
bool ClickPageButton(GameHarness& game, const std::string& imageName);
// Presses and releases a key (virtual-key code) in the next frame and runs the frame.
void PressKey(GameHarness& game, int vk);
// Types UTF-8 text (sent as code page 1251 characters) in the next frame and runs the frame.
void TypeText(GameHarness& game, const std::string& utf8);
// Moves the pointer in the next frame and runs the frame.
void MovePointer(GameHarness& game, int x, int y);

}  // namespace app
