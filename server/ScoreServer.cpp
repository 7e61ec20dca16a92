/*
 * Binds the score service to HTTP. Route answers refusals and the redirect at once and hands store
 * work back as a closure in dispatch.Later; once answered, a request becomes a log entry. Run
 * starts the token sweeper and the replay checker, blocks in the HTTP server, then winds both
 * down. stopping_, guarded by sweepMutex_, is what Stop, Run and the sweeper share. Bind has to
 * come before Run, since it opens the socket.
 */
#include "server/ScoreServer.h"

#include "protocol/ScoreProtocol.h"
#include "server/HttpServer.h"
#include "server/ScoreStore.h"

#include <chrono>
#include <unistd.h>

namespace server {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kFound = 302;
constexpr int kNotFound = 404;
constexpr int kUriTooLong = 414;
constexpr int kTooManyRequests = 429;

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Steady time does not jump when the system clock is set, which matters for rates and flush
// intervals. Its zero point is arbitrary, so only differences between two readings mean anything.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

THttpAnswer FromReply(TReply reply) {
  THttpAnswer answer;
  answer.Status = reply.Status;
  answer.ContentType = std::move(reply.ContentType);
  answer.Body = std::move(reply.Body);
  answer.Kind = std::move(reply.Kind);
  answer.Note = std::move(reply.Note);
  // HTTP wants a 405 to name the allowed methods. TReply has no headers, so the line is added
  // here.
  if (answer.Status == 405) answer.Headers.emplace_back("Allow", "GET");
  return answer;
}

THttpLimits LimitsOf(const TServerOptions& options) {
  THttpLimits limits;
  limits.HeadTimeout = std::chrono::seconds(options.HeadTimeoutSeconds);
  limits.IdleTimeout = std::chrono::seconds(options.IdleTimeoutSeconds);
  limits.MaxConnectionsPerAddress = options.ConnectionsPerAddress;
  limits.MaxConnections = options.MaxConnections;
  limits.Workers = options.Threads;
  limits.BodyPath = protocol::kReplaySubmissionPath;
  limits.MaxBodyBytes = static_cast<size_t>(options.MaxReplayBytes);
  limits.BodyTimeout = std::chrono::seconds(options.ReplayTimeoutSeconds);
  return limits;
}

}  // namespace

void LogToStandardError(const std::string& line) {
  const std::string whole = line + "\n";
  // One write call per line: lines of different threads never interleave.
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, whole.data(), whole.size());
}

// The order of the members counts: service_ keeps references to options_ and the store, so both
// are built before it. The parameters have been moved from by then, which is why the body reads
// options_ and *store_.
TScoreServer::TScoreServer(TServerOptions options, std::unique_ptr<TScoreStore> store, TLogSink log,
                           TScoreService::TClock clock)
    : options_(std::move(options)),
      store_(std::move(store)),
      log_(log ? std::move(log) : TLogSink(LogToStandardError)),
      service_(options_, *store_, clock ? std::move(clock) : TScoreService::TClock(SystemSeconds)),
      limiter_(options_.RatePerSecond, options_.RateBurst) {
  TCheckerLimits checkerLimits;
  checkerLimits.TimeLimitSeconds = options_.CheckerTimeSeconds;
  // Megabytes to bytes: 1024 << 20 is 1073741824.
  checkerLimits.MemoryLimitBytes = options_.CheckerMemoryMb << 20;
  checker_ = std::make_unique<TReplayChecker>(
      SplitCommand(options_.Checker), options_.CheckerJobs, checkerLimits, *store_,
      [this](const std::string& line) { log_.Note(line); }, service_.Clock(), options_.CheckerRescanMs);
  http_ = std::make_unique<THttpServer>(
      LimitsOf(options_), options_.TrustedProxies,
      [this](const THttpRequest& request) { return Route(request); },
      [this](const THttpRequest& request, const THttpAnswer& answer, double ms) {
        TLogEntry entry;
        entry.WallSeconds = SystemSeconds();
        entry.Address = request.Client;
        entry.Method = request.Method;
        entry.Path = request.Path;
        entry.Kind = answer.Kind;
        entry.Status = answer.Status;
        entry.Ms = ms;
        entry.Note = answer.Note;
        log_.Write(entry, SteadyMs());
      },
      [this] { log_.Flush(SteadyMs()); },
      // A new connection from an address whose rate is used up is refused before it is read.
      [this](const std::string& address) { return !limiter_.Exhausted(address, SteadyMs()); });
}

// Stop only signals the sweeper. Destroying a std::thread that is still joinable ends the program,
// so it is joined here unless Run has done so.
TScoreServer::~TScoreServer() {
  Stop();
  if (sweeper_.joinable()) sweeper_.join();
}

// The order of the tests counts: the limiter is asked first, so requests for unknown paths are
// held to the rate too, and the length is checked before the path is compared.
TDispatch TScoreServer::Route(const THttpRequest& request) {
  TDispatch dispatch;
  if (!limiter_.Allow(request.Client, SteadyMs())) {
    THttpAnswer answer = PlainAnswer(kTooManyRequests, "too many requests");
    answer.Headers.emplace_back("Retry-After", "1");
    dispatch.Now = std::move(answer);
  } else if (request.Target.size() > kMaxTargetLength) {
    dispatch.Now = PlainAnswer(kUriTooLong, "query too long");
  } else if (request.Path == protocol::kScoreServerPath) {
    // The closure holds copies, so it does not depend on the request still existing when it runs.
    dispatch.Later = [this, target = request.Target, client = request.Client, head = request.Head] {
      return FromReply(service_.Answer(target, client, head));
    };
  } else if (request.Path == protocol::kReplaySubmissionPath) {
    dispatch.Later = [this, target = request.Target, body = request.Body, client = request.Client] {
      int64_t stored = 0;
      THttpAnswer answer = FromReply(service_.AnswerReplay(target, body, client, stored));
      // stored stays 0 when the submission is refused, and then there is no new replay to wake the
      // checker for.
      if (stored != 0) checker_->Wake();
      return answer;
    };
  } else if (request.Path == kHealthPath) {
    dispatch.Later = [this] {
      THttpAnswer answer = FromReply(service_.Health());
      answer.Kind = "health";
      return answer;
    };
  } else if (request.Path == "/") {
    // People who type only the host name get the table, as JSON too when they ask for it.
    THttpAnswer answer;
    answer.Status = kFound;
    answer.Headers.emplace_back("Location", TableLocation(request.Target));
    dispatch.Now = std::move(answer);
  } else {
    dispatch.Now = PlainAnswer(kNotFound, "not found");
  }
  return dispatch;
}

void TScoreServer::SweepTokens() {
  std::unique_lock lock(sweepMutex_);
  bool failing = false;
  for (;;) {
    // wait_for returns the predicate's value: true means stop, false that the interval has passed.
    // The first sweep therefore comes one interval after the start.
    if (sweepWake_.wait_for(lock, std::chrono::milliseconds(options_.SweepIntervalMs),
                            [this] { return stopping_; }))
      return;
    // The lock must be released for the sweep: the callback below takes the same mutex, and Stop
    // needs it to set the flag meanwhile.
    lock.unlock();
    try {
      service_.SweepExpiredTokens([this] {
        std::lock_guard stopLock(sweepMutex_);
        return stopping_;
      });
      if (failing) log_.Note("token sweep works again");
      failing = false;
    } catch (const std::exception& e) {
      // Said once, not every interval while the store is away.
      if (!failing) log_.Note(std::string("token sweep failed: ") + e.what());
      failing = true;
    }
    lock.lock();
  }
}

int TScoreServer::Bind() {
  return http_->Bind(options_.ListenHost, options_.ListenPort, bindError_);
}

bool TScoreServer::Run() {
  {
    // Stop sets the flag under this same lock, so it is either seen here, and nothing starts, or
    // it comes once the sweeper exists.
    std::lock_guard lock(sweepMutex_);
    if (stopping_) return true;
    sweeper_ = std::thread([this] { SweepTokens(); });
  }
  checker_->Start();
  const bool ok = http_->Run();
  checker_->Stop();
  {
    // http_->Run() can also return because it could not start, without any Stop, so the sweeper is
    // told to end here as well.
    std::lock_guard lock(sweepMutex_);
    stopping_ = true;
  }
  sweepWake_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
  // Comes after the join, so the sweeper cannot note anything once this last flush has run.
  log_.Flush(SteadyMs(), true);
  return ok;
}

void TScoreServer::Stop() {
  {
    // Setting the flag under the mutex keeps the sweeper from missing the wake-up between testing
    // the predicate and falling asleep.
    std::lock_guard lock(sweepMutex_);
    stopping_ = true;
  }
  sweepWake_.notify_all();
  http_->Stop();
  checker_->Stop();
}

}  // namespace server
