#include "app/Form1.h"
#include "app/TimeTrialScreen.h"
#include "app/TrialOverScreen.h"

#include <algorithm>

namespace app {

// A screen whose enter, frame and leave are handlers of the form.
class THandlerScreen final : public TScreen {
 public:
  THandlerScreen(TForm1& form, uint8_t state) : TScreen(form, state) {}
  void Enter() override { Run(TForm1::Tables().enter[State()]); }
  void Frame() override { Run(TForm1::Tables().frame[State()]); }
  void Leave() override { Run(TForm1::Tables().leave[State()]); }
  static bool Handles(uint8_t state) {
    return state < kStateTableSize && TForm1::Tables().enter[state] != nullptr;
  }

 private:
  void Run(TForm1::Handler handler) {
    if (handler != nullptr) (Form.*handler)();
  }
};

const TForm1::HandlerTables& TForm1::Tables() {
  static const HandlerTables tables = [] {
    HandlerTables t;
    auto set = [&t](int code, Handler enter, Handler frame, Handler leave) {
      t.enter[code] = enter;
      t.frame[code] = frame;
      t.leave[code] = leave;
    };
    set(ssIntro, &TForm1::EnterIntro, &TForm1::IntroFrame, &TForm1::LeaveIntro);
    set(ssFirstPlayer, &TForm1::EnterFirstPlayer, &TForm1::FirstPlayerFrame, &TForm1::LeaveFirstPlayer);
    set(ssMainMenu, &TForm1::EnterMainMenu, &TForm1::MainMenuFrame, &TForm1::LeaveMainMenu);
    set(ssHelp, &TForm1::EnterHelp, &TForm1::HelpFrame, &TForm1::LeaveHelp);
    set(ssOptions, &TForm1::EnterOptions, &TForm1::OptionsFrame, &TForm1::LeaveOptions);
    set(ssHighScores, &TForm1::EnterHighScores, &TForm1::HighScoresFrame, &TForm1::LeaveHighScores);
    set(ssClearHighScores, &TForm1::EnterClearHighScores, &TForm1::ClearHighScoresFrame,
        &TForm1::LeaveClearHighScores);
    set(ssExitConfirm, &TForm1::EnterExitConfirm, &TForm1::ExitConfirmFrame, &TForm1::LeaveExitConfirm);
    set(ssChooseTruck, &TForm1::EnterChooseTruck, &TForm1::ChooseTruckFrame, &TForm1::LeaveChooseTruck);
    set(ssAddPlayer, &TForm1::EnterAddPlayer, &TForm1::AddPlayerFrame, &TForm1::LeaveAddPlayer);
    set(ssPlayers, &TForm1::EnterPlayers, &TForm1::PlayersFrame, &TForm1::LeavePlayers);
    set(ssDeletePlayer, &TForm1::EnterDeletePlayer, &TForm1::DeletePlayerFrame, &TForm1::LeaveDeletePlayer);
    set(ssQuitRace, &TForm1::EnterQuitRace, &TForm1::QuitRaceFrame, &TForm1::LeaveQuitRace);
    set(ssGameOver, &TForm1::EnterGameOver, &TForm1::GameOverFrame, &TForm1::LeaveGameOver);
    set(ssYourScore, &TForm1::EnterYourScore, &TForm1::YourScoreFrame, &TForm1::LeaveYourScore);
    set(ssSendScore, &TForm1::EnterSendScore, &TForm1::SendScoreFrame, &TForm1::LeaveSendScore);
    set(ssExitScreen, &TForm1::EnterExitScreen, &TForm1::ExitScreenFrame, nullptr);
    // Race screens.
    set(ssRace, &TForm1::EnterRace, &TForm1::RaceFrame, &TForm1::LeaveRace);
    set(ssPause, &TForm1::EnterPause, &TForm1::PauseFrame, &TForm1::LeavePause);
    set(ssTruckWrecked, &TForm1::EnterWreck, &TForm1::WreckFrame, nullptr);
    set(ssRaceOver, &TForm1::EnterRaceOver, &TForm1::RaceOverFrame, &TForm1::LeaveRaceOver);
    set(ssTimeUp, &TForm1::EnterTimeUp, &TForm1::TimeUpFrame, &TForm1::LeaveTimeUp);
    return t;
  }();
  return tables;
}

std::unique_ptr<TScreen> MakeScreen(TForm1& form, uint8_t state) {
  switch (state) {
    case ssTimeTrial:
      return std::make_unique<TTimeTrialScreen>(form);
    case ssTrialOver:
      return std::make_unique<TTrialOverScreen>(form);
    default:
      break;
  }
  if (!THandlerScreen::Handles(state)) return nullptr;
  return std::make_unique<THandlerScreen>(form, state);
}

namespace {
uint8_t StateOfCode(int code) {
  return static_cast<uint8_t>(static_cast<unsigned>(code) % kStateTableSize);
}
}  // namespace

void TForm1::EnterState(int code) {
  const uint8_t state = StateOfCode(code);
  LastEnteredState = state;
  std::unique_ptr<TScreen> screen = MakeScreen(*this, state);
  if (screen == nullptr) return;
  TScreen& entered = *screen;
  screens_.push_back(std::move(screen));
  entered.Enter();
}

void TForm1::LeaveState(int code) {
  const uint8_t state = StateOfCode(code);
  const auto found = std::find_if(screens_.rbegin(), screens_.rend(),
                                  [state](const std::unique_ptr<TScreen>& s) { return s->State() == state; });
  if (found == screens_.rend()) return;
  // The screen and those opened over it and never left come off; they live on until the next frame.
  const auto first = std::prev(found.base());
  TScreen& leaving = **first;
  std::move(first, screens_.end(), std::back_inserter(leftScreens_));
  screens_.erase(first, screens_.end());
  leaving.Leave();
}

void TForm1::StateFrame(int code) {
  if (TScreen* screen = FindScreen(StateOfCode(code))) screen->Frame();
}

TScreen* TForm1::TopScreen() const {
  return screens_.empty() ? nullptr : screens_.back().get();
}

TScreen* TForm1::FindScreen(uint8_t state) const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
    if ((*it)->State() == state) return it->get();
  }
  return nullptr;
}

}  // namespace app
