// Program entry. Without options the game opens its window; with --headless it plays a scripted run
// with no window or sound card (see README.md for the options).

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "app/JsonWriter.h"
#include "app/ReplayRun.h"
#include "app/SettingsFiles.h"
#include "engine/Application.h"
#include "online/ScoreServerSettings.h"
#include "platform/Codepage.h"
#include "platform/GameFolders.h"
#include "platform/InputScript.h"
#include "platform/Memory.h"
#include "platform/SdlBackend.h"
#include "platform/Signals.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The exit code when the game cannot start, the same as for a fatal error at start-up.
constexpr int kStartFailure = 1;

struct CommandLine {
  bool headless = false;
  int64_t frames = 0;
  std::optional<uint64_t> seed;
  std::string script;
  std::string screenshots;
  std::string screenshotDir = ".";
  std::string dump;
  double drawCostMs = 0;
  std::optional<std::string> scoreHost;
  std::optional<std::string> scoreKey;
  std::optional<std::string> dataHome;
  bool enterWinsRace = false;
  std::string replay;        // --replay: play this replay file
  std::string verifyReplay;  // --verify-replay: check this career replay and print its score
  bool help = false;
  bool version = false;
};

void Usage(FILE* out) {
  std::fprintf(
      out,
      "usage: kartova [--data-home DIR] [--seed N] [--score-host HOST[:PORT]] [--score-key C]\n"
      "       kartova --headless --frames N [--data-home DIR] [--seed N] [--script FILE]\n"
      "               [--screenshot F1,F2,...] [--screenshot-dir DIR] [--dump FILE] [--draw-cost MS]\n"
      "               [--score-host HOST[:PORT]] [--score-key C] [--dev-enter-wins]\n"
      "       kartova [--headless [--dump FILE] [--frames N] [--screenshot ...]] --replay FILE\n"
      "       kartova --verify-replay FILE\n"
      "       kartova --help | --version\n");
}

bool ParseNumber(const char* text, int64_t& value) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0') return false;
  value = v;
  return true;
}

// A number of milliseconds, 0 or more.
bool ParseMilliseconds(const char* text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= 0) || v > 1e6) return false;
  value = v;
  return true;
}

// False with a one-line reason in error for an unknown option, a missing value or a bad one.
bool Parse(int argc, char** argv, CommandLine& cl, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = nullptr;
    auto next = [&] {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto bad = [&] {
      error = "bad value for " + arg + ": '" + value + "'";
      return false;
    };
    int64_t number = 0;
    if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--frames") {
      if (!next()) return false;
      if (!ParseNumber(value, number) || number < 0) return bad();
      cl.frames = number;
    } else if (arg == "--seed") {
      if (!next()) return false;
      if (!ParseNumber(value, number)) return bad();
      cl.seed = static_cast<uint64_t>(number);
    } else if (arg == "--script") {
      if (!next()) return false;
      cl.script = value;
    } else if (arg == "--screenshot") {
      if (!next()) return false;
      cl.screenshots = value;
    } else if (arg == "--screenshot-dir") {
      if (!next()) return false;
      if (*value == '\0') return bad();
      cl.screenshotDir = value;
    } else if (arg == "--dump") {
      if (!next()) return false;
      cl.dump = value;
    } else if (arg == "--draw-cost") {
      if (!next()) return false;
      if (!ParseMilliseconds(value, cl.drawCostMs)) return bad();
    } else if (arg == "--score-host") {
      if (!next()) return false;
      cl.scoreHost = value;
    } else if (arg == "--score-key") {
      if (!next()) return false;
      cl.scoreKey = value;
    } else if (arg == "--data-home") {
      if (!next()) return false;
      if (*value == '\0') return bad();
      cl.dataHome = value;
    } else if (arg == "--replay") {
      if (!next()) return false;
      if (*value == '\0') return bad();
      cl.replay = value;
    } else if (arg == "--verify-replay") {
      if (!next()) return false;
      if (*value == '\0') return bad();
      cl.verifyReplay = value;
    } else if (arg == "--dev-enter-wins") {
      cl.enterWinsRace = true;
    } else if (arg == "--help" || arg == "-h") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else {
      error = (arg.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
      return false;
    }
  }
  return true;
}

app::TFormOptions FormOptions(const CommandLine& cl, const fs::path& userFolder) {
  app::TFormOptions options;
  options.seed = cl.seed;
  options.scoreServerHost = cl.scoreHost;
  options.scoreKeyMarker = cl.scoreKey;
  options.userFolder = userFolder;
  options.enterWinsRace = cl.enterWinsRace;
  // Every race played is recorded; watching a replay records nothing.
  options.recordReplays = cl.replay.empty();
  return options;
}

// Tells the player why the game cannot start: on standard error, and in a box when it would
// have opened a window (started from a menu, nobody reads standard error).
void ReportStartFailure(const CommandLine& cl, const std::string& text) {
  if (cl.headless) {
    std::fprintf(stderr, "kartova: %s\n", text.c_str());
    return;
  }
  platform::SdlBackend backend;
  backend.ShowMessageBox("Kartova", platform::Utf8ToCp1251(text), platform::MessageBoxKind::Error);
}

// Finds the data folder and the player's folder, copies an earlier game's files into the player's
// folder once, and makes the data folder the working directory: the game reads its data by names
// relative to its game folder, as it always has. Paths given on the command line are taken as
// relative to where the game was started.
bool PrepareFolders(CommandLine& cl, fs::path& userFolder) {
  const auto candidates = platform::DataFolderCandidates(
      platform::ProcessEnvironment, platform::BinaryFolder(), platform::ConfiguredInstallLayout());
  const std::optional<fs::path> data = platform::FindDataFolder(candidates);
  if (!data) {
    ReportStartFailure(cl, platform::MissingDataMessage(candidates));
    return false;
  }
  const std::string named = platform::ProcessEnvironment(platform::kDataFolderVariable);
  if (!named.empty() && !platform::HoldsGameData(named)) {
    std::fprintf(stderr, "kartova: %s=%s holds no game data; using %s\n", platform::kDataFolderVariable,
                 named.c_str(), data->c_str());
  }
  if (cl.dataHome) {
    userFolder = fs::absolute(*cl.dataHome);
  } else {
    userFolder = platform::DefaultUserFolder(platform::ProcessEnvironment);
    if (userFolder.empty()) {
      ReportStartFailure(cl,
                         "No home folder is known to keep the settings in: set HOME or use --data-home DIR.");
      return false;
    }
    // An earlier game kept these files in its game folder.
    std::string error;
    const auto copied =
        platform::CopyOldFilesOnce(*data, userFolder, {app::kSettingsFile, app::kProgressFile}, error);
    for (const std::string& name : copied) {
      std::fprintf(stderr, "kartova: copied %s from %s to %s\n", name.c_str(), data->c_str(),
                   userFolder.c_str());
    }
    if (!error.empty())
      std::fprintf(stderr, "kartova: could not copy an earlier game's file: %s\n", error.c_str());
  }
  for (std::string* path : {&cl.script, &cl.dump, &cl.screenshotDir, &cl.replay}) {
    if (!path->empty()) *path = fs::absolute(*path).string();
  }
  std::error_code ec;
  fs::current_path(*data, ec);
  if (ec) {
    ReportStartFailure(cl, "Cannot enter the game's data folder " + data->string() + ": " + ec.message());
    return false;
  }
  return true;
}

// Settings that would change what a request means are refused here rather than ignored later.
bool ValidScoreOptions(const CommandLine& cl) {
  online::TScoreServerSettings probe;
  if (cl.scoreHost && !online::SetScoreServerHost(probe, *cl.scoreHost)) {
    std::fprintf(stderr, "kartova: --score-host wants a host name or address, optionally with :PORT\n");
    return false;
  }
  if (cl.scoreKey && !online::SetScoreKeyMarker(probe, *cl.scoreKey)) {
    std::fprintf(stderr, "kartova: --score-key wants one printable character other than '|'\n");
    return false;
  }
  return true;
}

int RunWindowed(const CommandLine& cl, const fs::path& userFolder) {
  platform::SdlBackend backend;
  engine::TApplication application(backend);
  app::TForm1 form(application, FormOptions(cl, userFolder));
  game::TReplay replay;
  std::unique_ptr<app::TReplayViewer> viewer;
  if (!cl.replay.empty()) {
    std::string error;
    if (!app::ReadReplayFile(cl.replay, replay, error)) {
      ReportStartFailure(cl, "This replay cannot be played: " + error);
      return 1;
    }
  }
  try {
    form.FormCreate();
    if (cl.replay.empty()) {
      form.FormShow();
    } else {
      viewer = std::make_unique<app::TReplayViewer>(form, std::move(replay));
      viewer->Start();
    }
    application.Run();
  } catch (const engine::EFatalExit& e) {
    return e.Code();
  }
  return 0;
}

bool WriteDump(const std::string& path, const std::string& dump) {
  std::ofstream out(path, std::ios::binary);
  out << dump << '\n';
  if (!out) {
    std::fprintf(stderr, "kartova: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The replay on the headless backend, drawn as in the window: until it is over (and one more frame
// for its last picture), or for --frames N when given.
int RunHeadlessReplay(const CommandLine& cl, app::GameHarness& game) {
  game::TReplay replay;
  std::string error;
  if (!app::ReadReplayFile(cl.replay, replay, error)) {
    std::fprintf(stderr, "kartova: %s\n", error.c_str());
    return 1;
  }
  app::TReplayViewer viewer(game.Form(), std::move(replay));
  if (!game.Start(false)) return game.ExitCode();
  viewer.Start();
  if (cl.frames > 0) {
    game.RunFrames(cl.frames);
  } else {
    game.RunUntil([&] { return viewer.Over(); }, INT64_MAX);
    game.RunFrames(1);
  }
  if (!cl.dump.empty()) {
    app::JsonWriter json;
    json.BeginObject();
    viewer.Dump(json);
    json.EndObject();
    if (!WriteDump(cl.dump, json.Text())) return 2;
  }
  if (viewer.Player().Failed()) {
    std::fprintf(stderr, "kartova: %s: %s\n", cl.replay.c_str(), viewer.Player().Error().c_str());
    return 1;
  }
  return game.ExitCode();
}

// The score checker: the career played again without drawing, its score on standard output.
int VerifyReplay(const CommandLine& cl) {
  const auto candidates = platform::DataFolderCandidates(
      platform::ProcessEnvironment, platform::BinaryFolder(), platform::ConfiguredInstallLayout());
  const std::optional<fs::path> data = platform::FindDataFolder(candidates);
  if (!data) {
    std::fprintf(stderr, "kartova: %s\n", platform::MissingDataMessage(candidates).c_str());
    return 2;
  }
  const std::string path = fs::absolute(cl.verifyReplay).string();
  game::TReplay replay;
  std::string error;
  if (!app::ReadReplayFile(path, replay, error)) {
    std::fprintf(stderr, "kartova: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  fs::current_path(*data, ec);
  if (ec) {
    std::fprintf(stderr, "kartova: cannot enter %s: %s\n", data->c_str(), ec.message().c_str());
    return 2;
  }
  const app::TReplayRunResult result = app::VerifyCareerReplay(replay);
  if (!result.Ok) {
    std::fprintf(stderr, "kartova: %s: %s\n", cl.verifyReplay.c_str(), result.Error.c_str());
    return 1;
  }
  std::printf("score %d\n", result.Score);
  return 0;
}

int RunHeadless(const CommandLine& cl, const fs::path& userFolder) {
  platform::HeadlessOptions backendOptions;
  backendOptions.screenshotDir = cl.screenshotDir;
  backendOptions.drawCostMs = cl.drawCostMs;
  std::stringstream frames(cl.screenshots);
  std::string item;
  while (std::getline(frames, item, ',')) {
    int64_t f = 0;
    if (!ParseNumber(item.c_str(), f) || f < 0) {
      std::fprintf(stderr, "kartova: bad screenshot frame '%s'\n", item.c_str());
      return 2;
    }
    backendOptions.screenshotFrames.insert(f);
  }
  // A folder that is not there yet is made, as for --dump's file; one that cannot be made ends the
  // run before it starts rather than after every frame was played for nothing.
  if (!backendOptions.screenshotFrames.empty()) {
    std::error_code ec;
    fs::create_directories(cl.screenshotDir, ec);
    if (ec || !fs::is_directory(cl.screenshotDir)) {
      std::fprintf(stderr, "kartova: cannot make the screenshot folder %s: %s\n", cl.screenshotDir.c_str(),
                   ec ? ec.message().c_str() : "not a folder");
      return 2;
    }
  }
  app::GameHarness game(backendOptions, FormOptions(cl, userFolder));
  if (!cl.replay.empty()) return RunHeadlessReplay(cl, game);
  if (!cl.script.empty()) {
    std::ifstream in(cl.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "kartova: cannot read script %s\n", cl.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<platform::ScriptedEvent> events;
    std::string error;
    if (!platform::ParseInputScript(text.str(), events, error)) {
      std::fprintf(stderr, "kartova: %s: %s\n", cl.script.c_str(), error.c_str());
      return 2;
    }
    game.Backend().AddEvents(events);
  }
  if (game.Start()) game.RunFrames(cl.frames);
  const std::string dump = game.DumpJson();
  if (!cl.dump.empty() && !WriteDump(cl.dump, dump)) return 2;
  if (game.Backend().FailedScreenshots() > 0) {
    std::fprintf(stderr, "kartova: %d screenshot(s) could not be written\n",
                 game.Backend().FailedScreenshots());
    return game.ExitCode() != 0 ? game.ExitCode() : 1;
  }
  return game.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  std::string error;
  if (!Parse(argc, argv, cl, error)) {
    std::fprintf(stderr, "kartova: %s\n", error.c_str());
    Usage(stderr);
    return 2;
  }
  if (cl.help) {
    Usage(stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("kartova %s\n", KARTOVA_VERSION);
    return 0;
  }
  if (!ValidScoreOptions(cl)) return 2;
  if (!cl.verifyReplay.empty()) return VerifyReplay(cl);
  fs::path userFolder;
  if (!PrepareFolders(cl, userFolder)) return kStartFailure;
  // A session that ends, Ctrl+C or `kill`: the game saves and ends at its next frame.
  platform::InstallQuitSignalHandlers();
  platform::ReturnLargeBlocksToTheSystem();
  return cl.headless ? RunHeadless(cl, userFolder) : RunWindowed(cl, userFolder);
}
