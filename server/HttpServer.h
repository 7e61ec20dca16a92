#pragma once
// The HTTP/1.1 side of the score server: event-driven, so that an idle, slow or silent connection
// costs a socket and a few kilobytes but never a thread; only a request whose head is complete goes to
// a worker. Every connection is bounded: its head in bytes, fields and time, its idle time between
// requests, the time its answer may take to be read, and the connections one address may hold.
// Request bodies are read on one path only (BodyPath, POST with a Content-Length), up to a size, within
// a time, and only so many at once; anywhere else a request that announces one is refused and its
// connection closed, so a body can never be taken for a request of its own.

#include "server/AddressRange.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct THttpLimits {
  size_t MaxHeadBytes = 16 * 1024;  // request line and fields together: 431 above (414 for the line)
  size_t MaxFields = 100;           // 431 above
  std::chrono::milliseconds HeadTimeout{10000};  // from the connection or the head's first byte
  std::chrono::milliseconds IdleTimeout{5000};   // between requests of a kept-alive connection
  std::chrono::milliseconds WriteTimeout{10000};
  int MaxConnectionsPerAddress = 64;
  int MaxConnections = 4096;
  int MaxRequestsPerConnection = 1000;
  int Workers = 16;
  // The one path that takes a body (empty: none does), its largest body, the time the body may take
  // to arrive, and how many bodies may be held at once (413, 408 and 503 beyond them).
  std::string BodyPath;
  size_t MaxBodyBytes = 0;
  std::chrono::milliseconds BodyTimeout{30000};
  int MaxBodies = 16;
};

struct THttpRequest {
  std::string Method;
  std::string Target;  // as sent: path and query
  std::string Path;    // the target up to "?"
  std::string Peer;    // the connection's address
  std::string Client;  // the player's address: the peer's, or what a trusted proxy says
  bool Head = false;
  std::string Body;  // only on the body path
};

struct THttpAnswer {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  // For the log.
  std::string Kind = "-";
  std::string Note;
};

// A plain-text refusal: the reason is the body and the log's note.
THttpAnswer PlainAnswer(int status, const std::string& reason);

// What the handler makes of a request, on the connections' thread: an answer at once, or work for a
// worker (anything that touches the store).
struct TDispatch {
  std::optional<THttpAnswer> Now;
  std::function<THttpAnswer()> Later;
};

class THttpServer {
 public:
  using THandler = std::function<TDispatch(const THttpRequest&)>;
  // Every exchange and every refused connection, once it is over (on the connections' thread).
  using TExchangeLog = std::function<void(const THttpRequest& request, const THttpAnswer& answer, double ms)>;
  // Called about once a second on the connections' thread while it runs.
  using TTick = std::function<void()>;
  // May a new connection from this address be taken (its rate is not used up)? Asked before any of its
  // bytes are read; never for a trusted proxy.
  using TAdmission = std::function<bool(const std::string& address)>;

  THttpServer(THttpLimits limits, std::vector<TAddressRange> trustedProxies, THandler handler,
              TExchangeLog log, TTick tick, TAdmission admission);
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // Opens the listening socket. Returns the port, or -1 with the reason in error.
  int Bind(const std::string& host, int port, std::string& error);
  // Serves until Stop(): then stops taking connections, closes the ones waiting for a request,
  // finishes the answers under way (each within the write time-out) and returns.
  bool Run();
  // From any thread, also before Run() (which then returns at once).
  void Stop();

  // Its connections' state, in the source file.
  class TImpl;

 private:
  std::unique_ptr<TImpl> impl_;
};

}  // namespace server
