#include "app/ReplayRun.h"

#include "app/Form1.h"
#include "app/JsonWriter.h"
#include "app/OverRaceScreen.h"
#include "engine/GameTimer.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaScreen.h"
#include "engine/OmegaSprite.h"
#include "engine/OmegaTimer.h"
#include "engine/Random.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/FileIo.h"

namespace app {

namespace {

// No career comes near this: a larger file is not a replay.
constexpr size_t kMaxReplayFileBytes = 64u << 20;
constexpr int32_t kMessageCentreX = 400;
constexpr int32_t kMessageY = 290;

// A counter that moves on by exactly one game frame whenever asked: the replay runs as fast as the
// machine goes, each frame still one game frame of the race's time.
class FrameClock : public platform::Clock {
 public:
  static constexpr int64_t kFrequency = 90000;
  int64_t Counter() const override { return now_; }
  int64_t CounterFrequency() const override { return kFrequency; }
  uint32_t Milliseconds() const override { return static_cast<uint32_t>(now_ * 1000 / kFrequency); }
  void NextFrame() { now_ += kFrequency / TForm1::kTargetFPS; }

 private:
  int64_t now_ = 0;
};

bool HasEvent(const game::TReplay& replay, game::TReplayEventKind kind) {
  for (const game::TReplayRace& race : replay.Races) {
    for (const game::TReplayEvent& e : race.Events) {
      if (e.Kind == kind) return true;
    }
  }
  return false;
}

}  // namespace

bool ReadReplayFile(const std::string& path, game::TReplay& replay, std::string& error) {
  std::string bytes;
  std::string why;
  switch (platform::ReadFileBounded(path, kMaxReplayFileBytes, bytes, &why)) {
    case platform::ReadStatus::Read:
      break;
    case platform::ReadStatus::Missing:
      error = path + ": no such file";
      return false;
    case platform::ReadStatus::TooLarge:
      error = path + ": too large for a replay";
      return false;
    case platform::ReadStatus::Unreadable:
      error = path + ": " + why;
      return false;
  }
  if (!game::DecodeReplay(bytes, KARTOVA_VERSION, replay, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

std::string RaceStateJson(const game::TRace& race) {
  JsonWriter json;
  json.BeginObject();
  DumpRaceState(json, race, {});
  json.EndObject();
  return json.Text();
}

TReplayRunResult PlayReplayWithoutDrawing(
    const game::TReplay& replay,
    const std::function<void(const game::TReplayPlayer&, const game::TRace&)>& afterFrame) {
  TReplayRunResult result;
  FrameClock clock;
  engine::TOmegaTimer frames(nullptr, clock);
  engine::TGameTimer raceClock(&frames);
  engine::TOmegaImageList raceImages;
  engine::TOmegaImageList menuImages;
  engine::TOmegaSprite sprites;
  game::TRace race;
  raceImages.ImageList().LoadFromFile(TForm1::kRaceArchive);
  menuImages.ImageList().LoadFromFile(TForm1::kMenuArchive);
  race.OmegaSprite1 = &sprites;
  race.GameImageList = &raceImages;
  race.OmegaImageList1 = &menuImages;
  raceClock.SetInterval(TForm1::kRaceTimerIntervalMs);
  game::TReplayPlayer player(race, raceClock);
  frames.SetTargetFPS(TForm1::kTargetFPS);
  frames.OnTimer = [&] {
    ++result.Frames;
    player.Frame();
    if (afterFrame) afterFrame(player, race);
  };
  frames.SetEnabled(true);
  const bool begun = player.Begin(replay);
  if (begun && afterFrame) afterFrame(player, race);
  if (begun) {
    while (!player.Done() && !player.Failed()) {
      clock.NextFrame();
      bool done = true;
      frames.Tick(done);
    }
  }
  result.Ok = player.Done() && !player.Failed();
  result.Error = player.Error();
  result.Score = race.Score;
  result.CareerOver = player.CareerOver();
  result.RaceJson = RaceStateJson(race);
  game::ClearRace(race);
  return result;
}

TReplayRunResult VerifyCareerReplay(const game::TReplay& replay) {
  TReplayRunResult refused;
  if (!replay.CareerFromStart || !replay.CareerOver) {
    refused.Error = "not a whole career: it must start with a new career and end with it";
    return refused;
  }
  if (HasEvent(replay, game::TReplayEventKind::DevWin)) {
    refused.Error = "recorded with the developer switch that wins races at once";
    return refused;
  }
  return PlayReplayWithoutDrawing(replay);
}

bool GhostTrackOf(const game::TReplay& run, game::TGhostTrack& track, std::string& error) {
  track.clear();
  if (!run.TimeTrial) {
    error = "not a time trial's run";
    return false;
  }
  const uint64_t rand = engine::RandState();
  const TReplayRunResult result =
      PlayReplayWithoutDrawing(run, [&](const game::TReplayPlayer& player, const game::TRace& race) {
        // One pose per world frame: frames under the pause add none.
        if (static_cast<int64_t>(track.size()) > player.WorldSteps()) return;
        if (const std::optional<game::TGhostPose> pose = game::PlayerPose(race)) track.push_back(*pose);
      });
  engine::SetRandState(rand);
  if (!result.Ok) {
    error = result.Error;
    track.clear();
    return false;
  }
  return !track.empty();
}

// --- On the form's screen ---

TReplayViewer::TReplayViewer(TForm1& form, game::TReplay replay) : form_(form), replay_(std::move(replay)) {}

TReplayViewer::~TReplayViewer() {
  form_.OmegaTimer1->OnTimer = nullptr;
  form_.Application.OnFormEvent = nullptr;
  form_.RaceTimer->OnTimer = nullptr;
}

void TReplayViewer::Start() {
  if (form_.GameImagesPending) {
    form_.GameImageList->ImageList().LoadFromFile(TForm1::kRaceArchive);
    form_.GameImageList->BuildAll();
    form_.GameImagesPending = false;
  }
  form_.OmegaFont2->SetFont("Arial", 8, engine::fsBold);
  form_.OmegaFont2->Red = form_.OmegaFont2->Green = form_.OmegaFont2->Blue = 20;
  form_.OmegaFont3->SetFont("Arial", 12, engine::fsBold);
  form_.OmegaFont3->Red = 255;
  form_.OmegaFont3->Green = form_.OmegaFont3->Blue = 0;
  player_ = std::make_unique<game::TReplayPlayer>(*form_.Race, *form_.RaceTimer);
  // Only leaving is up to the viewer: Esc, Enter, the close box.
  form_.Application.OnFormEvent = [this](const platform::Event& e) {
    using Type = platform::Event::Type;
    if (e.type == Type::CloseRequest || e.type == Type::Quit ||
        (e.type == Type::KeyUp && (e.key == platform::vk::kEscape || e.key == platform::vk::kReturn))) {
      leave_ = true;
    }
  };
  form_.OmegaTimer1->OnTimer = [this] { Frame(); };
  form_.OmegaTimer1->UpdateMode();
  over_ = !player_->Begin(replay_);
  form_.OmegaTimer1->SetEnabled(true);
}

void TReplayViewer::Frame() {
  form_.OmegaScreen1->SetDrawing(form_.OmegaTimer1->FrameDrawn());
  ++form_.FrameCount;
  if (leave_) {
    form_.Application.Terminate();
    return;
  }
  // As the race screen: the state after the previous frame is drawn, then the race runs on.
  engine::TOmegaScreen& screen = *form_.OmegaScreen1;
  screen.Clear(0, 0, 0, 0);
  screen.BeginScene();
  form_.OmegaSprite1->DrawAll();
  if (!over_) over_ = !player_->Frame();
  DrawRaceHud(form_);
  if (over_) {
    const std::string text = player_->Failed()
                                 ? "Replay refused: " + player_->Error()
                                 : "Replay over: " + std::to_string(form_.Race->Score) + " points";
    engine::TOmegaFont& font = *form_.OmegaFont3;
    font.TextOut(kMessageCentreX - font.TextWidth(text) / 2, kMessageY, text);
  }
  screen.EndScene();
}

void TReplayViewer::Dump(JsonWriter& json) const {
  json.BeginObject("replay");
  json.Value("over", over_);
  json.Value("done", player_ && player_->Done());
  json.Value("error", player_ ? player_->Error() : std::string());
  json.Value("raceIndex", static_cast<int64_t>(player_ ? player_->RaceIndex() : 0));
  json.Value("score", static_cast<int64_t>(form_.Race->Score));
  json.Value("careerOver", player_ && player_->CareerOver());
  json.EndObject();
  DumpRaceState(json, *form_.Race, {});
}

}  // namespace app
