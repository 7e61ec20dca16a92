#pragma once
// The walk through every screen of the game that the screenshot program takes, as a player reaches
// them (keys, clicks and typed text through the platform's input); the screens over a race are
// entered directly when no race can be driven yet. Benchmarks walk it too.

#include <functional>
#include <string>

namespace app {

class GameHarness;

// Plays the started game (seeded 7 for repeatable screens) through every screen. Once per screen,
// just before its frame is presented, shot(name) is called: the frame can be read then. Returns
// how many screens were reached.
int PlayScreenTour(GameHarness& game, const std::function<void(const std::string& name)>& shot);

}  // namespace app
