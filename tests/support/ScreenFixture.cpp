#include "tests/support/ScreenFixture.h"

namespace testing_support {

ScreenFixture::ScreenFixture() {
  screen = std::make_unique<engine::TOmegaScreen>(&application);
  screen->SetWindow(&backend);
  screen->Initialize();
  screen->Clear(0, 0, 0, 0);
}

ScreenFixture::~ScreenFixture() { screen.reset(); }

}  // namespace testing_support
