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
    return t;
  }();
  return tables;
}

void TForm1::EnterState(int code) {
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
