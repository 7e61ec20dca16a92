/*
 * Runs the form and its application loop on a headless backend and reports the resulting state as
 * JSON. Start has to come before RunFrames, since it runs the form's creation step. A fatal exit
 * thrown in either is caught here and kept as the exit code that DumpJson reports.
 */
#include "app/GameHarness.h"

#include "app/JsonWriter.h"

namespace app {

GameHarness::GameHarness(platform::HeadlessOptions backendOptions, TFormOptions formOptions)
    : backend_(std::make_unique<platform::HeadlessBackend>(std::move(backendOptions))), app_(*backend_) {
  form_ = std::make_unique<TForm1>(app_, std::move(formOptions));
}

GameHarness::~GameHarness() {
  // The form was built on app_, which runs on the backend, so it goes first while both still
  // exist.
  form_.reset();
}

bool GameHarness::Start(bool show) {
  try {
    form_->FormCreate();
    if (show) form_->FormShow();
  } catch (const engine::EFatalExit& e) {
    // A fatal exit in FormCreate also skips FormShow; without one the code keeps its initial 0.
    exitCode_ = e.Code();
    return false;
  }
  return true;
}

void GameHarness::RunFrames(int64_t n) {
  try {
    app_.RunFrames(n);
  } catch (const engine::EFatalExit& e) {
    exitCode_ = e.Code();
  }
}

std::string GameHarness::DumpJson() const {
  JsonWriter json;
  json.BeginObject();
  json.Value("frames", static_cast<int64_t>(app_.Frames()));
  json.Value("finished", app_.Terminated());
  json.Value("exitCode", static_cast<int64_t>(exitCode_));
  form_->DumpState(json);
  // Without a recorder these two keys are left out, not written as zero.
  if (auto* recorder = backend_->Recorder()) {
    json.Value("presented", static_cast<int64_t>(recorder->PresentCount()));
    json.Value("quadsLastFrame", static_cast<int64_t>(recorder->LastFrame().size()));
  }
  json.BeginArray("messageBoxes");
  for (const auto& box : backend_->MessageBoxes()) {
    json.BeginObject();
    json.Value("caption", box.caption);
    json.Value("text", box.text);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("opened");
  for (const auto& file : backend_->OpenedFiles()) json.FileElement(file);
  json.EndArray();
  json.BeginArray("screenshots");
  for (const auto& file : backend_->Screenshots()) json.FileElement(file);
  json.EndArray();
  json.EndObject();
  return json.Text();
}

}  // namespace app
