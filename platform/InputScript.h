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
// <key> is a virtual-key number or a name: Enter, Esc, Space, Backspace, Tab, Shift, Ctrl, Alt,
// Left, Up, Right, Down, Home, End, Delete, Insert, PageUp, PageDown, F1..F12, A..Z, 0..9.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Backend.h"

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

// Parses a whole script; false with "line N: reason" on the first bad line.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error);

}  // namespace platform
