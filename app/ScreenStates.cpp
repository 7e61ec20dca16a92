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
