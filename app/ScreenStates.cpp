#include "app/Form1.h"

namespace app {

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

void TForm1::EnterState(int code) {
  LastEnteredState = static_cast<int>(static_cast<unsigned>(code) % kStateTableSize);
  const Handler h = Tables().enter[static_cast<unsigned>(code) % kStateTableSize];
  if (h != nullptr) (this->*h)();
}

void TForm1::LeaveState(int code) {
  const Handler h = Tables().leave[static_cast<unsigned>(code) % kStateTableSize];
  if (h != nullptr) (this->*h)();
}

void TForm1::StateFrame(int code) {
  const Handler h = Tables().frame[static_cast<unsigned>(code) % kStateTableSize];
  if (h != nullptr) (this->*h)();
}

}  // namespace app
