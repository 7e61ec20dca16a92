#!/usr/bin/env bash
# Plays the real game in a real window on a virtual X display with a gamepad: SDL's virtual game
# controller, plugged in by a stand-in for the game's entry (tests/probe/pad_window_probe.cpp), since
# such a pad lives inside the process that uses it. The logos are skipped with A, the name is typed
# with real X key events, then menus, the truck screen and a race are played on the pad, which is
# pulled out (the race pauses) and plugged in again. A picture of each step lands in the output
# folder (default build/pad-window-check); the probe says which steps did not show what they should.
#
#   scripts/pad-window-check.sh [OUT_FOLDER]
#
# Needs Xvfb, xdotool, openbox and ImageMagick's import (scripts/install-deps.sh installs them).
default_out=build/pad-window-check
# The window manager gives the game's window the focus, as a desktop does: SDL passes pad input only
# to a program whose window has it.
source "$(dirname "$0")/virtual-desktop.sh"

cd "$folder"
"$root/build/tests/pad_window_probe" "$out"
