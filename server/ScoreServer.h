#pragma once
// The score service over HTTP: a pool of workers, limits on request size and on requests per client
// address, and one log line per request. Stop() ends it cleanly: the listening socket closes, requests
// under way are answered, then Run() returns.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "server/RateLimiter.h"
#include "server/ScoreService.h"
#include "server/ServerOptions.h"

namespace server {

class TScoreStore;
class THttpListener;

// The longest request target accepted; the game's longest is under 300 characters.
inline constexpr size_t kMaxTargetLength = 1024;

class TScoreServer {
 public:
  using TLogSink = std::function<void(const std::string& line)>;

  // log null: lines go to standard error. clock null: the system clock.
  TScoreServer(TServerOptions options, std::unique_ptr<TScoreStore> store, TLogSink log = nullptr,
               TScoreService::TClock clock = nullptr);
  ~TScoreServer();
  TScoreServer(const TScoreServer&) = delete;
  TScoreServer& operator=(const TScoreServer&) = delete;

  // Opens the listening socket on the options' address. Returns the port (the one chosen when the
  // options ask for port 0), or -1.
  int Bind();
  // Serves until Stop(). False when it could not start.
  bool Run();
  // From any thread, also before Run() has started (Run() then returns at once).
  void Stop();

  TScoreStore& Store() { return *store_; }

 private:
  void Setup();
  void Log(const std::string& line) const;

  TServerOptions options_;
  std::unique_ptr<TScoreStore> store_;
  TLogSink log_;
  TScoreService service_;
  TRateLimiter limiter_;
  std::unique_ptr<THttpListener> http_;
  std::atomic<bool> stopping_{false};
};

// Writes a line to standard error in one piece, so that lines of different threads never mix.
void LogToStandardError(const std::string& line);

}  // namespace server
