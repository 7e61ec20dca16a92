#pragma once
// Scripted input for headless runs: events tied to frame numbers.
//
// One command per line, "#" starts a comment:
//   <frame> key <key>            press and release (the next frame sees the release)
//   <frame> down <key>           press and hold
//   <frame> up <key>             release
//   <frame> text <characters>    type the rest of the line (UTF-8, sent as code page 1251)
//   <frame> char <code>          one character by its code page 1251 number (8 Backspace, 13 Enter)
//   <frame> move <x> <y>         pointer to back-buffer pixel x, y
//   <frame> click <x> <y>        move there, then left button down and up
//   <frame> mousedown <x> <y> [left|right|middle]
//   <frame> mouseup <x> <y> [left|right|middle]
//   <frame> close                the window's close box
//   <frame> focus out            the window loses the focus (another window, minimised)
//   <frame> focus in             and gets it back
//   <frame> pad connect          a gamepad is plugged in (pad 0)
//   <frame> pad disconnect       and pulled out
//   <frame> pad <button>         press and release a button (the next frame sees the release)
//   <frame> pad down <button>    press and hold
//   <frame> pad up <button>      release
//   <frame> pad axis <axis> <v>  move a stick or trigger to v (-32768..32767; triggers 0..32767)
// <key> is a virtual-key number or a name: Enter, Esc, Space, Backspace, Tab, Shift, Ctrl, Alt,
// Left, Up, Right, Down, Home, End, Delete, Insert, PageUp, PageDown, F1..F12, A..Z, 0..9.
// <button> is a, b, x, y, back (or select), guide, start, leftstick, rightstick, leftshoulder,
// rightshoulder, dpup, dpdown, dpleft, dpright; <axis> is leftx, lefty, rightx, righty,
// lefttrigger, righttrigger.

#include "platform/Backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ScriptedEvent {
  int64_t frame = 0;
  Event event;
};

// Virtual-key code of a key name or number; -1 when unknown.
int ParseKeyName(const std::string& name);

// Appends the events of one key press (down, its character if it has one, up).
void AppendKeyPress(std::vector<ScriptedEvent>& out, int64_t frame, int vk);
// Appends the character events of UTF-8 text.
void AppendText(std::vector<ScriptedEvent>& out, int64_t frame, const std::string& utf8);
// Appends a left click (move, down, up).
void AppendClick(std::vector<ScriptedEvent>& out, int64_t frame, int x, int y);
// Appends a press and release of a button of pad 0.
void AppendPadPress(std::vector<ScriptedEvent>& out, int64_t frame, PadButton button);

// Parses a whole script; false with "line N: reason" on the first bad line.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error);

}  // namespace platform
