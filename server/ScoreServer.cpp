#include "server/ScoreServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "protocol/ScoreProtocol.h"
#include "server/ScorePages.h"
#include "server/ScoreStore.h"

namespace server {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kTooManyRequests = 429;
constexpr int kMethodNotAllowed = 405;
constexpr int kUriTooLong = 414;
constexpr int kInternalError = 500;
constexpr int kFound = 302;
// Keep-alive: enough requests on one connection for a busy client, but an idle one gives its worker
// back soon, since every open connection holds a worker.
constexpr size_t kKeepAliveRequests = 1000;
constexpr time_t kKeepAliveSeconds = 2;
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;
// No request here has a body.
constexpr size_t kMaxBodyBytes = 0;
constexpr int kListenBacklog = 128;
constexpr auto kStopPollInterval = std::chrono::milliseconds(1);

// What the log line of the request being served on this worker needs; reset after each line.
struct TRequestNote {
  bool Started = false;
  SteadyClock::time_point Start;
  std::string Kind = "-";
  std::string Note;
};
thread_local TRequestNote tRequest;

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

// A regular expression that matches exactly this path.
std::string ExactPattern(std::string_view path) {
  std::string pattern;
  for (char c : path) {
    if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern;
}

void SetRefusal(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(reason + "\n", "text/plain; charset=utf-8");
  tRequest.Note = reason;
}

const char* DefaultReason(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 404:
      return "not found";
    case 413:
      return "request too large";
    case 414:
      return "query too long";
    default:
      return "refused";
  }
}

}  // namespace

// httplib's server with its listening socket within reach, for the backlog.
class THttpListener : public httplib::Server {
 public:
  void WidenBacklog() {
    const socket_t socket = svr_sock_;
    if (socket != INVALID_SOCKET) ::listen(socket, kListenBacklog);
  }
  std::atomic<bool> InRun{false};
};

void LogToStandardError(const std::string& line) {
  const std::string whole = line + "\n";
  // One write call per line: lines of different workers never interleave.
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, whole.data(), whole.size());
}

TScoreServer::TScoreServer(TServerOptions options, std::unique_ptr<TScoreStore> store, TLogSink log,
                           TScoreService::TClock clock)
    : options_(std::move(options)),
      store_(std::move(store)),
      log_(log ? std::move(log) : TLogSink(LogToStandardError)),
      service_(options_, *store_, clock ? std::move(clock) : TScoreService::TClock(SystemSeconds)),
      limiter_(options_.RatePerSecond, options_.RateBurst),
      http_(std::make_unique<THttpListener>()) {
  Setup();
}

TScoreServer::~TScoreServer() {
  Stop();
}

void TScoreServer::Log(const std::string& line) const {
  log_(line);
}

void TScoreServer::Setup() {
  THttpListener& http = *http_;
  const int threads = options_.Threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // Answers are small and written in pieces: without this, a kept-alive client waits for delayed
  // acknowledgements.
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(kKeepAliveRequests);
  http.set_keep_alive_timeout(kKeepAliveSeconds);
  http.set_read_timeout(kReadTimeoutSeconds);
  http.set_write_timeout(kWriteTimeoutSeconds);
  http.set_payload_max_length(kMaxBodyBytes);
  http.set_default_headers({
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
      {"Referrer-Policy", "no-referrer"},
  });

  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    tRequest.Started = true;
    tRequest.Start = SteadyClock::now();
    if (!limiter_.Allow(req.remote_addr, SteadyMs())) {
      res.set_header("Retry-After", "1");
      SetRefusal(res, kTooManyRequests, "too many requests");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      SetRefusal(res, kMethodNotAllowed, "method not allowed");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.target.size() > kMaxTargetLength) {
      SetRefusal(res, kUriTooLong, "query too long");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  http.Get(ExactPattern(protocol::kScoreServerPath),
           [this](const httplib::Request& req, httplib::Response& res) {
             TReply reply = service_.Answer(req.target);
             res.status = reply.Status;
             res.set_content(std::move(reply.Body), reply.ContentType);
             tRequest.Kind = std::move(reply.Kind);
             tRequest.Note = std::move(reply.Note);
           });
  // People who type only the host name get the table.
  http.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(std::string(protocol::kScoreServerPath) + "?" + protocol::ScoreTableQuery(), kFound);
  });

  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) SetRefusal(res, res.status, DefaultReason(res.status));
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    SetRefusal(res, kInternalError, "internal error");
  });

  // The query is never logged: a submission's payload holds the key marker and the token.
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    std::string line = TimestampText(SystemSeconds()) + " " +
                       (req.remote_addr.empty() ? "-" : req.remote_addr) + " " +
                       (req.method.empty() ? "-" : req.method) + " " + (req.path.empty() ? "-" : req.path) +
                       " " + tRequest.Kind + " " + std::to_string(res.status);
    if (tRequest.Started) {
      const double ms =
          std::chrono::duration<double, std::milli>(SteadyClock::now() - tRequest.Start).count();
      char took[32];
      std::snprintf(took, sizeof(took), " %.1fms", ms);
      line += took;
    }
    if (!tRequest.Note.empty()) line += " \"" + tRequest.Note + "\"";
    tRequest = TRequestNote{};
    Log(line);
  });
}

int TScoreServer::Bind() {
  int port = -1;
  if (options_.ListenPort == 0) {
    port = http_->bind_to_any_port(options_.ListenHost);
  } else if (http_->bind_to_port(options_.ListenHost, options_.ListenPort)) {
    port = options_.ListenPort;
  }
  if (port <= 0) return -1;
  http_->WidenBacklog();
  return port;
}

bool TScoreServer::Run() {
  http_->InRun = true;
  bool ok = true;
  if (!stopping_) ok = http_->listen_after_bind();
  http_->InRun = false;
  // A stop asked for is a clean end, whatever listen reports about its closed socket.
  return ok || stopping_;
}

void TScoreServer::Stop() {
  stopping_ = true;
  // Run() may be between its check and the moment the listener counts as running: wait for that.
  while (http_->InRun && !http_->is_running()) std::this_thread::sleep_for(kStopPollInterval);
  http_->stop();
}

}  // namespace server
