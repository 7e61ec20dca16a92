#pragma once
// Screen-state codes: the identity of each screen. No file stores them and nothing sends them, but
// the headless dump shows them ("screenState", "lastEnteredState") and tests and scripts look for
// them, so a code never changes.

#include "race/Race.h"

#include <cstdint>

namespace app {

enum TScreenState : uint8_t {
  ssQuitRace = 0,     // in-race menu: leave the race?
  ssFirstPlayer = 1,  // name entry when no player profile exists
  ssIntro = 3,        // start-up logos
  ssMainMenu = 4,
  ssHelp = 6,
  ssOptions = 7,
  ssHighScores = 8,
  ssClearHighScores = 9,  // confirm clearing the high scores
  ssExitConfirm = 10,     // confirm leaving the game
  ssRace = 12,
  ssGameOver = 13,
  ssChooseTruck = 15,
  ssRaceOver = 16,  // race results
  ssPause = 20,
  ssAddPlayer = 21,
  ssPlayers = 22,
  ssDeletePlayer = 23,
  ssTimeUp = 24,     // the race clock ran out
  ssYourScore = 25,  // final score of the game
  ssSendScore = 26,  // offer to send the score
  ssTruckWrecked = 27,
  ssExitScreen = 28,  // closing screen with links
  ssTimeTrial = 29,   // the time trial's roads with their best times
  ssTrialOver = 30,   // a time trial's run is over
};

// What the race does while a screen shows: it runs on the race screen, the opponents drive on
// over a wreck, it waits under the pause, the in-race menu and the exit question, and it is over
// everywhere else.
constexpr game::TRacePhase RacePhaseOf(uint8_t state) {
  switch (state) {
    case ssRace:
      return game::TRacePhase::Running;
    case ssTruckWrecked:
      return game::TRacePhase::Wrecked;
    case ssPause:
    case ssQuitRace:
    case ssExitConfirm:
      return game::TRacePhase::Paused;
    default:
      return game::TRacePhase::Finished;
  }
}

// A screen is found by its code modulo this.
constexpr int kStateTableSize = 128;

}  // namespace app
