// Program entry. Without options the game opens its window; with --headless it plays a scripted run
// with no window or sound card (see README.md for the options).

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "engine/Application.h"
#include "online/ScoreServerSettings.h"
#include "platform/InputScript.h"
#include "platform/SdlBackend.h"
#include "platform/Signals.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct CommandLine {
  bool headless = false;
  int64_t frames = 0;
  std::optional<uint64_t> seed;
  std::string script;
  std::string screenshots;
  std::string screenshotDir = ".";
  std::string dump;
  std::optional<std::string> scoreHost;
  std::optional<std::string> scoreKey;
};

void Usage() {
  std::fprintf(
      stderr,
      "usage: kartova [--seed N] [--score-host HOST[:PORT]] [--score-key C]\n"
      "       kartova --headless --frames N [--seed N] [--script FILE] [--screenshot F1,F2,...]\n"
      "               [--screenshot-dir DIR] [--dump FILE] [--score-host HOST[:PORT]] [--score-key C]\n");
}

bool ParseNumber(const char* text, int64_t& value) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0') return false;
  value = v;
  return true;
}

bool Parse(int argc, char** argv, CommandLine& cl) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&](const char*& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const char* value = nullptr;
    int64_t number = 0;
    if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--frames") {
      if (!next(value) || !ParseNumber(value, number) || number < 0) return false;
      cl.frames = number;
    } else if (arg == "--seed") {
      if (!next(value) || !ParseNumber(value, number)) return false;
      cl.seed = static_cast<uint64_t>(number);
    } else if (arg == "--script") {
      if (!next(value)) return false;
      cl.script = value;
    } else if (arg == "--screenshot") {
      if (!next(value)) return false;
      cl.screenshots = value;
    } else if (arg == "--screenshot-dir") {
      if (!next(value)) return false;
      cl.screenshotDir = value;
    } else if (arg == "--dump") {
      if (!next(value)) return false;
      cl.dump = value;
    } else if (arg == "--score-host") {
      if (!next(value)) return false;
      cl.scoreHost = value;
    } else if (arg == "--score-key") {
      if (!next(value)) return false;
      cl.scoreKey = value;
    } else {
      return false;
    }
  }
  return true;
}

app::TFormOptions FormOptions(const CommandLine& cl) {
  app::TFormOptions options;
  options.seed = cl.seed;
  options.scoreServerHost = cl.scoreHost;
  options.scoreKeyMarker = cl.scoreKey;
  return options;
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

int RunWindowed(const CommandLine& cl) {
  platform::SdlBackend backend;
  engine::TApplication application(backend);
  app::TForm1 form(application, FormOptions(cl));
  try {
    form.FormCreate();
    form.FormShow();
    application.Run();
  } catch (const engine::EFatalExit& e) {
    return e.Code();
  }
  return 0;
}

int RunHeadless(const CommandLine& cl) {
  platform::HeadlessOptions backendOptions;
  backendOptions.screenshotDir = cl.screenshotDir;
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
  app::GameHarness game(backendOptions, FormOptions(cl));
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
  if (!cl.dump.empty()) {
    std::ofstream out(cl.dump, std::ios::binary);
    out << dump << '\n';
    if (!out) {
      std::fprintf(stderr, "kartova: cannot write %s\n", cl.dump.c_str());
      return 2;
    }
  }
  return game.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  if (!Parse(argc, argv, cl)) {
    Usage();
    return 2;
  }
  if (!ValidScoreOptions(cl)) return 2;
  // A session that ends, Ctrl+C or `kill`: the game saves and ends at its next frame.
  platform::InstallQuitSignalHandlers();
  return cl.headless ? RunHeadless(cl) : RunWindowed(cl);
}
