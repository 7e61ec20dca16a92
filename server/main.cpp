// kartova-scores: the score server the game's online table talks to.

#include "server/Admin.h"
#include "server/ScoreServer.h"
#include "server/ScoreStore.h"
#include "server/ServerOptions.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// File descriptors kept for the store, the log and the listening socket beyond the connections.
constexpr rlim_t kSpareDescriptors = 64;

// Every connection is a file descriptor: take all the system allows, and keep the connection limit
// below it so that an attack fills the limit, not the file table.
void FitConnectionsToDescriptors(server::TServerOptions& options) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur <= kSpareDescriptors) return;
  const rlim_t room = limit.rlim_cur - kSpareDescriptors - static_cast<rlim_t>(options.Threads);
  if (static_cast<rlim_t>(options.MaxConnections) > room) {
    options.MaxConnections = static_cast<int>(room);
    server::LogToStandardError("connections limited to " + std::to_string(room) + " by the open files limit");
  }
}

int Admin(const std::vector<std::string>& args) {
  std::string out;
  std::string err;
  const int code = server::RunAdmin(args, std::getenv("KARTOVA_SCORES_DB"), out, err);
  std::fputs(out.c_str(), stdout);
  if (!err.empty()) std::fprintf(stderr, "kartova-scores admin: %s", err.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "admin") return Admin({args.begin() + 1, args.end()});
  server::TServerOptions options;
  server::TServerRequest request = server::TServerRequest::Serve;
  std::string error;
  if (!server::ParseServerOptions(args, std::getenv(server::kKeyVariable), options, request, error)) {
    std::fprintf(stderr, "kartova-scores: %s\n%s", error.c_str(), server::ServerUsage().c_str());
    return kExitUsage;
  }
  if (request == server::TServerRequest::Help) {
    std::fputs(server::ServerUsage().c_str(), stdout);
    return kExitOk;
  }
  if (request == server::TServerRequest::Version) {
    std::printf("kartova-scores %s (score protocol %s)\n", KARTOVA_VERSION, server::kServerVersion);
    return kExitOk;
  }

  // SIGTERM and SIGINT are taken by one thread that waits for them; every other thread, the workers
  // included, inherits the blocked mask, so a signal never interrupts a request.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that hangs up mid-answer must not end the server.
  signal(SIGPIPE, SIG_IGN);

  FitConnectionsToDescriptors(options);
  std::unique_ptr<server::TScoreServer> scores;
  try {
    std::unique_ptr<server::TScoreStore> store = server::OpenScoreStore(options.Database, options.Threads);
    // A store that cannot be written is found now, not by the first player.
    store->CheckWritable();
    const std::string kind = store->Kind();
    scores = std::make_unique<server::TScoreServer>(options, std::move(store));
    const int port = scores->Bind();
    if (port < 0) {
      std::fprintf(stderr, "kartova-scores: cannot listen on %s:%d: %s\n", options.ListenHost.c_str(),
                   options.ListenPort, scores->BindError().c_str());
      return kExitFailure;
    }
    // The database address is not logged: it may hold a password.
    server::LogToStandardError("kartova-scores " + std::string(server::kServerVersion) + " listening on " +
                               options.ListenHost + ":" + std::to_string(port) + ", " + kind + " store");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kartova-scores: %s\n", e.what());
    return kExitFailure;
  }

  std::atomic<bool> served{false};
  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (!served)
      server::LogToStandardError(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    scores->Stop();
  });
  const bool ok = scores->Run();
  served = true;
  // Ended without a signal: wake the watcher so that it can be joined.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  // Closing the store finishes its files (SQLite folds its log back in) before the process ends.
  scores.reset();
  server::LogToStandardError(ok ? "stopped" : "stopped after an error");
  return ok ? kExitOk : kExitFailure;
}
