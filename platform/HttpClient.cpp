#include "platform/HttpClient.h"

#include <atomic>
#include <chrono>
#include <curl/curl.h>  // types and constants only: the functions are looked up in the loaded library
#include <dlfcn.h>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

namespace {

// The functions of the HTTP library that requests use. The library is loaded when the first request
// starts rather than with the game: it brings some two dozen libraries of its own, and most runs
// never go online.
struct CurlApi {
  std::string error;  // empty once every function was found and the library started
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Loads the named library the first time it is asked for (from any thread) and keeps it, or the
// reason it is unusable, for the rest of the program: never destroyed, as workers may still use it
// while the program ends.
const CurlApi& LoadCurl(const std::string& library) {
  static std::mutex mutex;
  static auto& loaded = *new std::map<std::string, CurlApi>();
  std::lock_guard lock(mutex);
  const auto [entry, fresh] = loaded.try_emplace(library);
  CurlApi& api = entry->second;
  if (!fresh) return api;

  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    api.error = "the HTTP library " + library + " could not be loaded: " + dlerror();
    return api;
  }
  const auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    if (function == nullptr && api.error.empty())
      api.error = "the HTTP library " + library + " lacks " + name;
  };
  find(api.global_init, "curl_global_init");
  find(api.easy_init, "curl_easy_init");
  find(api.easy_setopt, "curl_easy_setopt");
  find(api.easy_getinfo, "curl_easy_getinfo");
  find(api.easy_strerror, "curl_easy_strerror");
  find(api.easy_cleanup, "curl_easy_cleanup");
  find(api.multi_init, "curl_multi_init");
  find(api.multi_add_handle, "curl_multi_add_handle");
  find(api.multi_perform, "curl_multi_perform");
  find(api.multi_poll, "curl_multi_poll");
  find(api.multi_wakeup, "curl_multi_wakeup");
  find(api.multi_info_read, "curl_multi_info_read");
  find(api.multi_remove_handle, "curl_multi_remove_handle");
  find(api.multi_cleanup, "curl_multi_cleanup");
  find(api.slist_append, "curl_slist_append");
  find(api.slist_free_all, "curl_slist_free_all");
  if (api.error.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    api.error = "the HTTP library " + library + " could not be started";
  }
  return api;
}

}  // namespace

struct HttpGet::Shared {
  std::mutex mutex;
  HttpResponse response;          // guarded by mutex
  const CurlApi* curl = nullptr;  // guarded by mutex; set with multi
  CURLM* multi = nullptr;         // guarded by mutex; set while the worker may wait in curl_multi_poll
  std::atomic<bool> cancelled{false};
  std::atomic<bool> threadDone{false};  // the worker has released everything and may be joined
};

namespace {

// A waiting worker wakes up at least this often even without network activity.
constexpr int kPollWaitMs = 1000;
// At program end, workers still busy get this long to notice they were cancelled; the rest are
// left to the process's end instead of holding the game's exit up.
constexpr auto kShutdownWait = std::chrono::milliseconds(500);
constexpr auto kShutdownStep = std::chrono::milliseconds(5);

// Owns every worker thread, so that dropping a request never waits for its thread: finished threads
// are joined when the next request starts, and the rest at program end (cancelled first).
class Workers {
 public:
  static Workers& Instance() {
    static Workers workers;
    return workers;
  }

  void Add(std::thread thread, std::shared_ptr<HttpGet::Shared> shared) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->shared->threadDone) {
        it->thread.join();
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    entries_.push_back({std::move(thread), std::move(shared)});
  }

  ~Workers() {
    std::lock_guard lock(mutex_);
    for (Entry& e : entries_) {
      e.shared->cancelled = true;
      std::lock_guard sharedLock(e.shared->mutex);
      if (e.shared->multi != nullptr) e.shared->curl->multi_wakeup(e.shared->multi);
    }
    // A worker can be stuck where no wake-up reaches it (a name lookup that hangs): wait a bounded
    // time, then let such a thread go. It owns everything it touches through its shared state.
    const auto deadline = std::chrono::steady_clock::now() + kShutdownWait;
    for (Entry& e : entries_) {
      while (!e.shared->threadDone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kShutdownStep);
      }
      if (e.shared->threadDone) {
        e.thread.join();
      } else {
        e.thread.detach();
      }
    }
  }

 private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<HttpGet::Shared> shared;
  };
  std::mutex mutex_;
  std::list<Entry> entries_;
};

struct Transfer {
  std::string body;
  size_t maxBodyBytes = 0;
  bool oversized = false;
};

// Asked by the library while a transfer runs: a non-zero answer aborts it, so a cancelled request
// stops even inside a long library call.
int AbortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpGet::Shared*>(user)->cancelled ? 1 : 0;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
    transfer->oversized = true;
    return 0;  // aborts the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

void RunRequest(const std::shared_ptr<HttpGet::Shared>& shared, const std::string& url,
                const HttpRequestOptions& options) {
  HttpResponse result;
  const CurlApi& curl = LoadCurl(options.library);
  const bool loaded = curl.error.empty();
  CURL* easy = loaded ? curl.easy_init() : nullptr;
  CURLM* multi = loaded ? curl.multi_init() : nullptr;
  curl_slist* headers = nullptr;
  Transfer transfer;
  transfer.maxBodyBytes = options.maxBodyBytes;
  char errorText[CURL_ERROR_SIZE] = {};

  if (!loaded) {
    result.state = HttpState::Failed;
    result.error = curl.error;
  } else if (easy == nullptr || multi == nullptr) {
    result.state = HttpState::Failed;
    result.error = "the HTTP library could not start a request";
  } else {
    for (const std::string& h : options.headers) {
      // A POST says its own body's type.
      if (options.post && h.rfind("Content-Type:", 0) == 0) continue;
      headers = curl.slist_append(headers, h.c_str());
    }
    const std::string contentType = "Content-Type: " + options.postContentType;
    if (options.post) {
      headers = curl.slist_append(headers, contentType.c_str());
      // The body goes at once: no waiting for a "100 Continue" the server need not send.
      headers = curl.slist_append(headers, "Expect:");
    }
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (options.post) {
      curl.easy_setopt(easy, CURLOPT_POST, 1L);
      curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.postBody.size()));
      curl.easy_setopt(easy, CURLOPT_POSTFIELDS, options.postBody.data());
    } else {
      curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(easy, CURLOPT_PROXY, "");  // never through a proxy from the environment
    curl.easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals cannot be used from a worker thread
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, AbortWhenCancelled);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, shared.get());
#if LIBCURL_VERSION_NUM >= 0x075700
    // Cleaning up must not wait for a name lookup that is still running.
    curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
    if (!options.userAgent.empty()) curl.easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    if (headers != nullptr) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl.multi_add_handle(multi, easy);
    {
      std::lock_guard lock(shared->mutex);
      shared->curl = &curl;
      shared->multi = multi;
    }

    int running = 1;
    while (running > 0 && !shared->cancelled) {
      if (curl.multi_perform(multi, &running) != CURLM_OK) break;
      if (running > 0 && !shared->cancelled) curl.multi_poll(multi, nullptr, 0, kPollWaitMs, nullptr);
    }

    CURLcode code = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    long status = 0;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;

    if (shared->cancelled) {
      result.state = HttpState::Cancelled;
      result.error = "cancelled";
    } else if (transfer.oversized) {
      result.state = HttpState::Failed;
      result.error = "the answer is too long";
    } else if (code != CURLE_OK) {
      result.state = HttpState::Failed;
      result.error = errorText[0] != '\0' ? errorText : curl.easy_strerror(code);
    } else if (status < 200 || status > 299) {
      result.state = HttpState::Failed;
      result.error = "HTTP status " + std::to_string(status);
    } else {
      result.state = HttpState::Succeeded;
      result.body = std::move(transfer.body);
    }
  }

  {
    std::lock_guard lock(shared->mutex);
    shared->multi = nullptr;
    shared->response = std::move(result);
  }
  if (multi != nullptr && easy != nullptr) curl.multi_remove_handle(multi, easy);
  if (easy != nullptr) curl.easy_cleanup(easy);
  if (multi != nullptr) curl.multi_cleanup(multi);
  if (headers != nullptr) curl.slist_free_all(headers);
  shared->threadDone = true;
}

}  // namespace

HttpGet::HttpGet(const std::string& url, const HttpRequestOptions& options)
    : shared_(std::make_shared<Shared>()) {
  // Opened and set up on the caller's thread, as libcurl's global set-up asks, before any worker
  // uses it; the worker finds it ready (or finds why it cannot be used).
  LoadCurl(options.library);
  try {
    std::thread worker([shared = shared_, url, options] { RunRequest(shared, url, options); });
    Workers::Instance().Add(std::move(worker), shared_);
  } catch (const std::system_error& e) {
    // No thread to be had: the request fails like any other, the game goes on.
    std::lock_guard lock(shared_->mutex);
    shared_->response.state = HttpState::Failed;
    shared_->response.error = e.what();
    shared_->threadDone = true;
  }
}

HttpGet::~HttpGet() {
  Cancel();
}

HttpState HttpGet::State() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->response.state;
}

HttpResponse HttpGet::Response() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->response;
}

void HttpGet::Cancel() {
  shared_->cancelled = true;
  std::lock_guard lock(shared_->mutex);
  if (shared_->multi != nullptr) shared_->curl->multi_wakeup(shared_->multi);
}

}  // namespace platform
