#pragma once
// The score service over HTTP: connections and their limits in THttpServer, store work on its
// workers, a request rate per client address, one escaped log line per request with refusals summed
// up per address, GET /healthz, expired tokens swept out by a thread of their own, and the replays
// sent with scores played again by the checker's programs (server/ReplayChecker.h). Stop() ends it
// cleanly: connections waiting for a request close, requests under way are answered, then Run()
// returns.

#include "server/RateLimiter.h"
#include "server/ReplayChecker.h"
#include "server/RequestLog.h"
#include "server/ScoreService.h"
#include "server/ServerOptions.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class TScoreStore;
class THttpServer;
struct THttpRequest;
struct TDispatch;

// The longest request target accepted; the game's longest is under 300 characters.
inline constexpr size_t kMaxTargetLength = 1024;
inline constexpr char kHealthPath[] = "/healthz";

class TScoreServer {
 public:
  using TLogSink = server::TLogSink;

  // log null: lines go to standard error. clock null: the system clock.
  TScoreServer(TServerOptions options, std::unique_ptr<TScoreStore> store, TLogSink log = nullptr,
               TScoreService::TClock clock = nullptr);
  ~TScoreServer();
  TScoreServer(const TScoreServer&) = delete;
  TScoreServer& operator=(const TScoreServer&) = delete;

  // Opens the listening socket on the options' address. Returns the port (the one chosen when the
  // options ask for port 0), or -1 with the reason in BindError().
  int Bind();
  const std::string& BindError() const { return bindError_; }
  // Serves until Stop(). False when it could not start.
  bool Run();
  // From any thread, also before Run() has started (Run() then returns at once).
  void Stop();

  TScoreStore& Store() { return *store_; }

 private:
  TDispatch Route(const THttpRequest& request);
  void SweepTokens();

  TServerOptions options_;
  std::unique_ptr<TScoreStore> store_;
  TRequestLog log_;
  TScoreService service_;
  TRateLimiter limiter_;
  std::unique_ptr<TReplayChecker> checker_;
  std::unique_ptr<THttpServer> http_;
  std::string bindError_;

  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  bool stopping_ = false;
  std::thread sweeper_;
};

// Writes a line to standard error in one piece, so that lines of different threads never mix.
void LogToStandardError(const std::string& line);

}  // namespace server
