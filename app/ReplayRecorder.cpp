#include "app/ReplayRecorder.h"

#include "app/Form1.h"
#include "app/TimeTrial.h"
#include "engine/Random.h"
#include "platform/FileIo.h"
#include "platform/GameFolders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr char kRacePrefix[] = "race-";
constexpr char kBestPrefix[] = "best-";
// A replay file larger than this is nobody's race.
constexpr size_t kMaxReplayFileBytes = 64u << 20;

bool Named(const fs::path& path, const char* prefix) {
  const std::string name = path.filename().string();
  return name.rfind(prefix, 0) == 0 && name.size() > std::string(kReplaySuffix).size() &&
         name.compare(name.size() - std::string(kReplaySuffix).size(), std::string::npos, kReplaySuffix) == 0;
}

std::vector<fs::path> FilesNamed(const fs::path& folder, const char* prefix) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && Named(it->path(), prefix)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TReplayRecorder::TReplayRecorder(fs::path folder, std::string gameVersion)
    : folder_(std::move(folder)), version_(std::move(gameVersion)), writer_([this] { WriterLoop(); }) {}

TReplayRecorder::~TReplayRecorder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void TReplayRecorder::RaceStarted(const game::TRace& race, uint64_t randState, int64_t frame,
                                  const std::string& player) {
  // A race still open here ended with its results: the career goes on. A time trial is no career's.
  const bool careerGoesOn = race_.has_value() && career_.has_value() && !race.TimeTrial;
  if (race_) CloseRace(race, false);
  trial_ = race.TimeTrial;
  if (trial_) {
    career_.reset();
  } else if (!careerGoesOn) {
    career_.emplace();
    career_->GameVersion = version_;
    career_->Player = player;
    career_->CareerFromStart = race.Level == 1;
  }
  player_ = player;
  raceStartsCareer_ = !careerGoesOn && !trial_ && race.Level == 1;
  startFrame_ = frame;
  steps_ = 0;
  race_.emplace();
  race_->Start = game::TReplayStart::Of(race, randState);
}

void TReplayRecorder::Event(game::TReplayEventKind kind, const game::TDriverInput& input, int64_t frame,
                            const game::TRace& race) {
  if (!race_) return;
  game::TReplayEvent e;
  e.Frame = frame - startFrame_;
  game::RecordReplayEvent(*race_, steps_, kind, input, e.Frame, race);
  switch (kind) {
    case game::TReplayEventKind::TimeUp:
    case game::TReplayEventKind::SpritesUpdate:
      // The career is over, its score final: the race as it ends (the clock's last tick falls before
      // the next frame, and a replay makes that update in it).
      race_->Events.push_back({game::TReplayEventKind::Check,
                               e.Frame + (kind == game::TReplayEventKind::TimeUp ? 1 : 0), 0, 0,
                               game::RaceFingerprint(race)});
      CloseRace(race, true);
      break;
    case game::TReplayEventKind::Quit:
      CloseRace(race, false);
      career_.reset();
      break;
    default:
      break;
  }
}

void TReplayRecorder::Finish(const game::TRace& race) {
  if (race_) CloseRace(race, false);
  career_.reset();
}

std::string TReplayRecorder::Stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ++sequence_ % 1000);
  return text;
}

void TReplayRecorder::CloseRace(const game::TRace& race, bool careerOver) {
  game::TReplay one;
  one.GameVersion = version_;
  one.Player = player_;
  one.CareerFromStart = raceStartsCareer_;
  one.CareerOver = careerOver;
  one.FinalScore = race.Score;
  // The trial's time is not known here (the race may already be the next one): the file plays the
  // run without claiming one.
  one.TimeTrial = trial_;
  one.Races.push_back(std::move(*race_));
  race_.reset();
  const std::string stamp = Stamp();
  std::string raceBytes = game::EncodeReplay(one);

  std::string careerBytes;
  int32_t score = race.Score;
  if (career_) {
    career_->Races.push_back(std::move(one.Races.front()));
    if (careerOver) {
      career_->CareerOver = true;
      career_->FinalScore = score;
      careerBytes = game::EncodeReplay(*career_);
      lastCareer_ = careerBytes;
      lastCareerScore_ = score;
      career_.reset();
    }
  }
  const fs::path folder = folder_;
  const std::string player = player_;
  Write([this, folder, stamp, raceBytes = std::move(raceBytes), careerBytes = std::move(careerBytes), player,
         score] {
    std::string error;
    if (!platform::MakePrivateFolder(folder, error)) throw std::runtime_error(error);
    const fs::path racePath = folder / (kRacePrefix + stamp + kReplaySuffix);
    if (!platform::WriteFileAtomically(racePath.string(), raceBytes, error)) throw std::runtime_error(error);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lastRaceFile_ = racePath;
    }
    std::vector<fs::path> races = FilesNamed(folder, kRacePrefix);
    for (size_t i = 0; i + kKeptRaces < races.size(); ++i) {
      std::error_code ec;
      fs::remove(races[i], ec);
    }
    if (careerBytes.empty()) return;
    if (!platform::WriteFileAtomically((folder / kLastCareerReplay).string(), careerBytes, error))
      throw std::runtime_error(error);
    // A personal best: better than every career this player has kept as one.
    int64_t best = -1;
    for (const fs::path& file : FilesNamed(folder, kBestPrefix)) {
      std::string bytes;
      game::TReplay kept;
      std::string ignored;
      if (platform::ReadFileBounded(file.string(), kMaxReplayFileBytes, bytes) ==
              platform::ReadStatus::Read &&
          game::DecodeReplay(bytes, {}, kept, ignored) && kept.Player == player) {
        best = std::max<int64_t>(best, kept.FinalScore);
      }
    }
    if (score > 0 && score > best) {
      const fs::path bestPath =
          folder / (kBestPrefix + stamp.substr(0, 15) + "-" + std::to_string(score) + kReplaySuffix);
      if (!platform::WriteFileAtomically(bestPath.string(), careerBytes, error))
        throw std::runtime_error(error);
    }
  });
}

void TReplayRecorder::Write(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void TReplayRecorder::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) break;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string failure;
    try {
      job();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    lock.lock();
    busy_ = false;
    if (!failure.empty() && !failureTold_) {
      failureTold_ = true;
      std::fprintf(stderr, "kartova: cannot keep a replay in %s: %s\n", folder_.c_str(), failure.c_str());
    }
    if (jobs_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

void TReplayRecorder::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

fs::path TReplayRecorder::LastRaceFile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastRaceFile_;
}

// --- The form's side ---

void TForm1::RecordRaceStart() {
  if (Replays) Replays->RaceStarted(*Race, engine::RandState(), FrameCount, PlayerName);
  if (Trial && Race->TimeTrial) Trial->RaceStarted(*Race, engine::RandState(), FrameCount);
}

void TForm1::ReportRace(game::TReplayEventKind kind, const game::TDriverInput& input) {
  if (Replays) Replays->Event(kind, input, FrameCount, *Race);
  if (Trial && Race->TimeTrial) Trial->Event(kind, input, FrameCount, *Race);
}

}  // namespace app
