// The screens by their state codes, and the form's stack of them.

#include "app/AddPlayerScreen.h"
#include "app/ChooseTruckScreen.h"
#include "app/ClearHighScoresScreen.h"
#include "app/DeletePlayerScreen.h"
#include "app/ExitConfirmScreen.h"
#include "app/ExitScreen.h"
#include "app/FirstPlayerScreen.h"
#include "app/Form1.h"
#include "app/GameOverScreen.h"
#include "app/HelpScreen.h"
#include "app/HighScoresScreen.h"
#include "app/IntroScreen.h"
#include "app/MainMenuScreen.h"
#include "app/OptionsScreen.h"
#include "app/PauseScreen.h"
#include "app/PlayersScreen.h"
#include "app/QuitRaceScreen.h"
#include "app/RaceOverScreen.h"
#include "app/RaceScreen.h"
#include "app/SendScoreScreen.h"
#include "app/TimeTrialScreen.h"
#include "app/TimeUpScreen.h"
#include "app/TrialOverScreen.h"
#include "app/WreckScreen.h"
#include "app/YourScoreScreen.h"

#include <algorithm>

namespace app {

// Only constructs the screen; its page and pictures come with Enter(). Codes in the gaps of the
// enum, such as 2 or 5, end in the default branch.
std::unique_ptr<TScreen> MakeScreen(TForm1& form, uint8_t state) {
  switch (state) {
    case ssQuitRace:
      return std::make_unique<TQuitRaceScreen>(form);
    case ssFirstPlayer:
      return std::make_unique<TFirstPlayerScreen>(form);
    case ssIntro:
      return std::make_unique<TIntroScreen>(form);
    case ssMainMenu:
      return std::make_unique<TMainMenuScreen>(form);
    case ssHelp:
      return std::make_unique<THelpScreen>(form);
    case ssOptions:
      return std::make_unique<TOptionsScreen>(form);
    case ssHighScores:
      return std::make_unique<THighScoresScreen>(form);
    case ssClearHighScores:
      return std::make_unique<TClearHighScoresScreen>(form);
    case ssExitConfirm:
      return std::make_unique<TExitConfirmScreen>(form);
    case ssRace:
      return std::make_unique<TRaceScreen>(form);
    case ssGameOver:
      return std::make_unique<TGameOverScreen>(form);
    case ssChooseTruck:
      return std::make_unique<TChooseTruckScreen>(form);
    case ssRaceOver:
      return std::make_unique<TRaceOverScreen>(form);
    case ssPause:
      return std::make_unique<TPauseScreen>(form);
    case ssAddPlayer:
      return std::make_unique<TAddPlayerScreen>(form);
    case ssPlayers:
      return std::make_unique<TPlayersScreen>(form);
    case ssDeletePlayer:
      return std::make_unique<TDeletePlayerScreen>(form);
    case ssTimeUp:
      return std::make_unique<TTimeUpScreen>(form);
    case ssYourScore:
      return std::make_unique<TYourScoreScreen>(form);
    case ssSendScore:
      return std::make_unique<TSendScoreScreen>(form);
    case ssTruckWrecked:
      return std::make_unique<TWreckScreen>(form);
    case ssExitScreen:
      return std::make_unique<TExitScreen>(form);
    case ssTimeTrial:
      return std::make_unique<TTimeTrialScreen>(form);
    case ssTrialOver:
      return std::make_unique<TTrialOverScreen>(form);
    default:
      return nullptr;
  }
}

namespace {
// The cast to unsigned comes before the modulo so that a negative code cannot give a negative
// remainder: -1 becomes 127, and 132 becomes 4, the main menu. The result is within 0 to 127 and
// fits the byte.
uint8_t StateOfCode(int code) {
  return static_cast<uint8_t>(static_cast<unsigned>(code) % kStateTableSize);
}
}  // namespace

// LastEnteredState is set even when the code names no screen; the stack then stays as it was.
void TForm1::EnterState(int code) {
  const uint8_t state = StateOfCode(code);
  LastEnteredState = state;
  std::unique_ptr<TScreen> screen = MakeScreen(*this, state);
  if (screen == nullptr) return;
  TScreen& entered = *screen;
  // Pushed before Enter(), so that code run from there already finds this screen on top. The
  // reference stays good because it refers to the screen itself, not to its slot in the stack.
  screens_.push_back(std::move(screen));
  entered.Enter();
}

// Takes off the newest screen with this code; a code that is not on the stack does nothing, so
// callers may leave screens that might not be open.
void TForm1::LeaveState(int code) {
  const uint8_t state = StateOfCode(code);
  const auto found = std::find_if(screens_.rbegin(), screens_.rend(),
                                  [state](const std::unique_ptr<TScreen>& s) { return s->State() == state; });
  if (found == screens_.rend()) return;
  // The screen and those opened over it and never left come off; they live on until the next frame.
  const auto first = std::prev(found.base());
  TScreen& leaving = **first;
  // With race, pause and exit question stacked, leaving the race moves all three here, but only
  // the race gets Leave(). Keeping them alive lets a screen's own handler go on after leaving
  // itself, as TSendScoreScreen::FinishGame does.
  std::move(first, screens_.end(), std::back_inserter(leftScreens_));
  screens_.erase(first, screens_.end());
  // Runs last, when the stack is already settled: TopScreen() now gives the screen beneath, and
  // Leave() may change the stack without upsetting an iterator in use here.
  leaving.Leave();
}

// The screen need not be the top one; a code that is not on the stack gets no frame.
void TForm1::StateFrame(int code) {
  if (TScreen* screen = FindScreen(StateOfCode(code))) screen->Frame();
}

TScreen* TForm1::TopScreen() const {
  return screens_.empty() ? nullptr : screens_.back().get();
}

// Compares addresses, not state codes. The search starts at 1 because the bottom screen has
// nothing beneath it; that one and a screen already left both give null.
TScreen* TForm1::ScreenBeneath(const TScreen& screen) const {
  for (size_t i = 1; i < screens_.size(); ++i) {
    if (screens_[i].get() == &screen) return screens_[i - 1].get();
  }
  return nullptr;
}

int32_t TForm1::MenuSlideFrame() const {
  const TScreen* top = TopScreen();
  return top != nullptr ? top->SlideFrame() : 0;
}

// Searches from the top down like LeaveState, so both pick the same screen if a code is stacked
// twice.
TScreen* TForm1::FindScreen(uint8_t state) const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
    if ((*it)->State() == state) return it->get();
  }
  return nullptr;
}

}  // namespace app
