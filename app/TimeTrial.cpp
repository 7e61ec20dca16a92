/*
 * Turns a level and a day into a file name and a seed, and keeps the fastest run of that road in
 * the file. A trial is used in order: LoadBest reads the file and builds the ghost, RaceStarted
 * opens an empty recording, Event adds to it, and Finish closes it and writes it when it beat the
 * loaded best. The recording and the best stay separate, so the earlier time can still be read
 * after Finish.
 */
#include "app/TimeTrial.h"

#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "platform/FileIo.h"
#include "platform/GameFolders.h"
#include "race/Career.h"
#include "race/Catalogues.h"
#include "race/Race.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace app {

namespace fs = std::filesystem;

namespace {
// A trial run of a few minutes takes some kilobytes; anything near this is no run.
constexpr size_t kMaxTrialFileBytes = 4u << 20;
}  // namespace

int32_t Today() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 is 124, 2, 5 and gives 20240000 + 300
  // + 5 = 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

fs::path TrialBestFile(const fs::path& replayFolder, int32_t level, int32_t day) {
  char name[64];
  std::snprintf(name, sizeof name, "%sL%02d-%08d%s", kTrialPrefix, level, day, kReplaySuffix);
  return replayFolder / name;
}

std::optional<game::TReplay> ReadTrialBest(const fs::path& replayFolder, int32_t level, int32_t day) {
  std::string bytes;
  if (platform::ReadFileBounded(TrialBestFile(replayFolder, level, day).string(), kMaxTrialFileBytes,
                                bytes) != platform::ReadStatus::Read) {
    return std::nullopt;
  }
  game::TReplay run;
  std::string error;
  // The count of races is tested before front(), which needs one. Level and seed are compared with
  // the road asked for, so a file renamed to another level or day is refused.
  if (!game::DecodeReplay(bytes, KARTOVA_VERSION, run, error) || !run.TimeTrial || run.TrialHundredths < 0 ||
      run.Races.size() != 1 || run.Races.front().Start.Level != level ||
      run.Races.front().Start.RandState != game::TimeTrialSeed(level, day)) {
    return std::nullopt;
  }
  return run;
}

std::string TrialTimeText(int32_t hundredths) {
  const game::TRaceTime t = game::FromHundredths(hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", t.Minutes, t.Seconds, t.Hundredths);
  return text;
}

TTimeTrial::TTimeTrial(fs::path replayFolder, int32_t level, int32_t day, std::string player)
    : folder_(std::move(replayFolder)), level_(level), day_(day), seed_(game::TimeTrialSeed(level, day)) {
  run_.GameVersion = KARTOVA_VERSION;
  run_.Player = std::move(player);
  run_.TimeTrial = true;
}

void TTimeTrial::LoadBest() {
  best_ = ReadTrialBest(folder_, level_, day_);
  // Cleared before the early returns, so that no ghost or error of a former load remains.
  ghost_.reset();
  ghostError_.clear();
  if (!best_) return;
  game::TGhostTrack track;
  if (!GhostTrackOf(*best_, track, ghostError_)) return;
  const game::TReplayStart& start = best_->Races.front().Start;
  // The car index comes from a file, so it is brought into the catalogue's range first.
  ghost_ = std::make_unique<game::TGhost>(std::move(track),
                                          std::clamp(start.CarIndex, 0, game::TCatalogues::kCarTypeCount - 1),
                                          start.TruckPattern);
}

void TTimeTrial::RaceStarted(const game::TRace& race, uint64_t randState, int64_t frame) {
  run_.Races.clear();
  run_.Races.emplace_back();
  run_.Races.front().Start = game::TReplayStart::Of(race, randState);
  run_.TrialHundredths = -1;
  startFrame_ = frame;
  steps_ = 0;
  worldSteps_ = 0;
  finished_ = false;
}

void TTimeTrial::Event(game::TReplayEventKind kind, const game::TDriverInput& input, int64_t frame,
                       const game::TRace& race) {
  // Without a started race there is no recording to add to, and after Finish it is closed.
  if (run_.Races.empty() || finished_) return;
  game::RecordReplayEvent(run_.Races.front(), steps_, kind, input, frame - startFrame_, race);
  // Other kinds of event are recorded but do not move the ghost on.
  if (kind == game::TReplayEventKind::Step || kind == game::TReplayEventKind::WreckStep) ++worldSteps_;
}

void TTimeTrial::DrawGhost(const game::TRace& race) {
  if (ghost_) ghost_->Draw(race, worldSteps_);
}

bool TTimeTrial::Finish(const game::TRace& race, std::string& error) {
  // A second call changes nothing and returns false.
  if (finished_ || run_.Races.empty()) return false;
  finished_ = true;
  run_.FinalScore = race.Score;
  run_.TrialHundredths = race.RaceFinished ? static_cast<int32_t>(game::ToHundredths(race.PlayerTime)) : -1;
  if (run_.TrialHundredths < 0) return false;
  // A tie keeps the older run: against 8345, 8345 is dropped and 8344 is written.
  if (best_ && best_->TrialHundredths <= run_.TrialHundredths) return false;
  if (!platform::MakePrivateFolder(folder_, error)) return false;
  if (!platform::WriteFileAtomically(TrialBestFile(folder_, level_, day_).string(), game::EncodeReplay(run_),
                                     error)) {
    return false;
  }
  return true;
}

}  // namespace app
