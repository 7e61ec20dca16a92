#pragma once
// A headless backend, an application and an initialised screen: the smallest setup that records
// what the engine draws.

#include <memory>

#include "engine/Application.h"
#include "engine/OmegaScreen.h"
#include "platform/HeadlessBackend.h"

namespace testing_support {

struct ScreenFixture {
  ScreenFixture();
  ~ScreenFixture();

  platform::RecordingRenderer& Recorder() { return *backend.Recorder(); }
  // Quads drawn since the last Clear.
  const std::vector<platform::RecordedQuad>& Quads() { return Recorder().CurrentFrame(); }

  platform::HeadlessBackend backend;
  engine::TApplication application{backend};
  std::unique_ptr<engine::TOmegaScreen> screen;
};

}  // namespace testing_support
