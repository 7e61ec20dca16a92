#pragma once
// HTTP GET (or a POST of a body) off the game's thread. Each request runs on a worker thread of its own; the
// frame loop polls it once per frame and never waits for the network. Connect and total time-outs bound every
// request, and an answer counts only with a 2xx status.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpRequestOptions {
  // Name lookup and TCP connection together.
  int32_t connectTimeoutMs = 5000;
  // The whole request, connection included.
  int32_t totalTimeoutMs = 15000;
  std::string userAgent;
  // Extra request header lines ("Accept: text/html").
  std::vector<std::string> headers;
  // Longer answers are refused rather than held in memory.
  size_t maxBodyBytes = 64 * 1024;
  // The HTTP library, loaded when the first request names it; tests name one that cannot be loaded.
  std::string library = "libcurl.so.4";
  // post: the request is a POST of this body with this content type instead of a GET.
  bool post = false;
  std::string postBody;
  std::string postContentType = "application/octet-stream";
};

enum class HttpState : uint8_t {
  Running,
  Succeeded,  // a 2xx answer; body holds it
  Failed,     // no HTTP library, no connection, time-out, non-2xx status or an oversized answer;
              // error says which
  Cancelled,
};

struct HttpResponse {
  HttpState state = HttpState::Running;
  long status = 0;  // the HTTP status when an answer arrived, else 0
  std::string body;
  std::string error;
};

class HttpGet {
 public:
  // Starts the request at once. Only http:// and https:// addresses are fetched; redirects are not
  // followed and no proxy is used.
  HttpGet(const std::string& url, const HttpRequestOptions& options = {});
  // Cancels a running request without waiting for its thread (it is joined later, off this path).
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  // The current state; never blocks.
  HttpState State() const;
  bool Finished() const { return State() != HttpState::Running; }
  // The outcome so far (state Running until the worker is done).
  HttpResponse Response() const;
  // Stops the request as soon as the worker notices (at once while it waits on the network).
  void Cancel();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
