/*
 * Serves HTTP over TCP with one thread driving the connections and a pool of workers for answers
 * that take longer. OnAccept starts, refuses or drops a new socket; a started one goes through
 * ReadHead, OnHead, ReadBody where a body is expected, Dispatch, Send and OnWritten, then waits
 * for another request or lingers and closes. Pending callbacks own the connection, while the
 * server keeps weak pointers and shared counts that belong to the I/O thread. Bind must succeed
 * before Run, which returns after Stop once the last connection is gone.
 */
#include "server/HttpServer.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <limits>
#include <unordered_map>

namespace server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr int kBadRequest = 400;
constexpr int kMethodNotAllowed = 405;
constexpr int kRequestTimeout = 408;
constexpr int kLengthRequired = 411;
constexpr int kPayloadTooLarge = 413;
constexpr int kUriTooLong = 414;
constexpr int kTooManyRequests = 429;
constexpr int kFieldsTooLarge = 431;
constexpr int kInternalError = 500;
constexpr int kUnavailable = 503;

constexpr int kListenBacklog = 1024;
// After a refusal the rest of what the client sends is read and dropped for a moment before the
// socket closes: closing with unread bytes would reset the connection and could lose the answer.
constexpr auto kLingerTime = std::chrono::seconds(1);
// A client that keeps sending is cut off past this many bytes, even if the linger time has not run
// out.
constexpr size_t kLingerBytes = 64 * 1024;
// An address whose heads are refused this often within the interval (too large, malformed: never a
// well-behaved client's) has its new connections refused unread for the interval after.
constexpr int kStrikesToCool = 8;
constexpr int64_t kStrikeIntervalMs = 10000;
constexpr size_t kMaxStruckAddresses = 10000;
// Also the size of the first read on an idle connection.
constexpr size_t kLingerChunk = 4096;
// A full process file table is waited out instead of retried in a tight loop.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);
constexpr auto kTickInterval = std::chrono::seconds(1);
// The proxies' X-Forwarded-For fields together; a longer list is not believed.
constexpr size_t kMaxForwardedBytes = 512;
// Room for a few pipelined requests beyond the head being read.
constexpr size_t kBufferSlack = 4096;

// A status without a case here is still sent, with "Unknown" as its phrase.
const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Unknown";
  }
}

// Headers on every answer: nothing is cached, sniffed, framed or told where it came from.
constexpr std::pair<const char*, const char*> kCommonHeaders[] = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
    {"Referrer-Policy", "no-referrer"},
};

// Keeps of a request's head only what the server uses, and counts its fields.
class TRequestParser : public http::basic_parser<true> {
 public:
  explicit TRequestParser(size_t maxFields) : maxFields_(maxFields) {}

  // Stays empty until the request line has been parsed, which OnHead uses to tell an overlong line
  // from oversized fields.
  std::string Method;
  std::string Target;
  int Version = 0;
  // Counted instead of kept, because OnHead needs to know whether there was none, one or several.
  int Hosts = 0;
  std::string Forwarded;
  // Once set, OnHead ignores the whole list and the peer counts as the client.
  bool ForwardedTooLong = false;
  bool TooManyFields = false;
  // Set before a body is read: its bytes are kept here.
  bool KeepBody = false;
  std::string Body;

 private:
  void on_request_impl(http::verb, beast::string_view method, beast::string_view target, int version,
                       beast::error_code&) override {
    Method.assign(method.data(), method.size());
    Target.assign(target.data(), target.size());
    Version = version;
  }
  // A request parser does not call this, but the base class declares it pure, so it has to be
  // defined.
  void on_response_impl(int, beast::string_view, int, beast::error_code& ec) override {
    ec = http::error::bad_method;
  }
  void on_field_impl(http::field name, beast::string_view nameText, beast::string_view value,
                     beast::error_code& ec) override {
    // With a limit of 100 the 101st field stops the parse, and OnHead answers 431.
    if (++fields_ > maxFields_) {
      TooManyFields = true;
      ec = http::error::header_limit;
      return;
    }
    if (name == http::field::host) {
      ++Hosts;
    } else if (beast::iequals(nameText, "X-Forwarded-For")) {
      // The 1 allows for the joining comma. With 500 bytes held, a value of 11 still fits (512)
      // and one of 12 sets the flag instead. Repeated fields are joined in the order received, so
      // the nearest proxy's entry stays rightmost.
      if (Forwarded.size() + value.size() + 1 > kMaxForwardedBytes) {
        ForwardedTooLong = true;
      } else {
        if (!Forwarded.empty()) Forwarded += ",";
        Forwarded.append(value.data(), value.size());
      }
    }
  }
  void on_header_impl(beast::error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override {}
  // Returning the full size tells the parser that the bytes are consumed, whether they were kept
  // or dropped.
  size_t on_body_impl(beast::string_view body, beast::error_code&) override {
    if (KeepBody) Body.append(body.data(), body.size());
    return body.size();
  }
  void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
  size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code&) override {
    return body.size();
  }
  void on_finish_impl(beast::error_code&) override {}

  const size_t maxFields_;
  size_t fields_ = 0;
};

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The player's address behind trusted proxies: walking X-Forwarded-For from the right (the entry the
// nearest proxy added), the first address that is not a trusted proxy itself.
std::string ForwardedClient(const std::string& peer, const std::string& forwarded,
                            const std::vector<TAddressRange>& trusted) {
  std::string client = peer;
  size_t end = forwarded.size();
  while (end > 0) {
    // end is the string's length or the index of the comma last handled, so searching from end - 1
    // passes over that comma.
    const size_t comma = forwarded.rfind(',', end - 1);
    const size_t begin = comma == std::string::npos ? 0 : comma + 1;
    const std::optional<TAddress> address =
        ParseAddress(Trimmed(std::string_view(forwarded).substr(begin, end - begin)));
    // An entry that is not an address ends the walk, and the address found just before it stands.
    if (!address) break;
    // Written out anew from the parsed form, so different spellings of one address give the same
    // text.
    client = AddressText(*address);
    bool isProxy = false;
    for (const TAddressRange& range : trusted) isProxy = isProxy || range.Contains(*address);
    if (!isProxy) break;
    if (comma == std::string::npos) break;
    end = comma;
  }
  return client;
}

// Milliseconds on a clock that does not jump when the system time is set, so strike intervals and
// cooling times keep their length.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

double MsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

}  // namespace

// The reason serves as both the body and the log's note. Dispatch later adds an exception's text
// to the note alone, so the client does not see it.
THttpAnswer PlainAnswer(int status, const std::string& reason) {
  THttpAnswer answer;
  answer.Status = status;
  answer.Body = reason + "\n";
  answer.Note = reason;
  return answer;
}

class TConnection;

class THttpServer::TImpl {
 public:
  TImpl(THttpLimits limits, std::vector<TAddressRange> trusted, THandler handler, TExchangeLog log,
        TTick tick, TAdmission admission)
      : Limits(limits),
        Trusted(std::move(trusted)),
        Handler(std::move(handler)),
        Log(std::move(log)),
        Tick(std::move(tick)),
        Admission(std::move(admission)) {}

  void Accept();
  void OnAccept(beast::error_code ec, tcp::socket socket);
  void StartTicker();
  void BeginStop();
  void Forget(TConnection* connection, const std::string& peer);
  // A refused head from this address; true once it has had too many.
  void Strike(const std::string& peer);
  bool Cooling(const std::string& peer);

  const THttpLimits Limits;
  const std::vector<TAddressRange> Trusted;
  const THandler Handler;
  const TExchangeLog Log;
  const TTick Tick;
  const TAdmission Admission;
  // Atomic because Stop may be called from another thread than the one running the connections.
  std::atomic<bool> Stopping{false};
  // Touched on the connections' thread only. Declared before the I/O context: a connection still
  // held by a handler when the context goes away finds them there.
  std::unordered_map<TConnection*, std::weak_ptr<TConnection>> Connections;
  // Open connections by peer address, raised in TConnection's constructor and lowered in Forget;
  // an entry is erased when it reaches zero.
  std::unordered_map<std::string, int> PerAddress;
  // Times are SteadyMs values. Count covers the interval that began at SinceMs, while CoolUntilMs
  // outlasts it if need be.
  struct TStrikes {
    int64_t SinceMs = 0;
    int Count = 0;
    int64_t CoolUntilMs = 0;
  };
  std::unordered_map<std::string, TStrikes> Struck;
  // Bodies read or held for an answer now.
  int Bodies = 0;

  asio::io_context Io{1};
  tcp::acceptor Acceptor{Io};
  asio::steady_timer AcceptRetry{Io};
  asio::steady_timer Ticker{Io};
  // While this is held, Io.run() does not return for lack of pending work. BeginStop or Forget
  // lets go of it when no connection is left.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> KeepRunning;
  // Declared last and so destroyed first: the pool's threads are joined while Io, to which they
  // post their answers, still exists.
  std::optional<asio::thread_pool> Workers;
};

// One client connection, driven by the connections' thread: read a head within its time, answer
// (through a worker when the store is needed), then wait for the next request or close.
class TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(THttpServer::TImpl& server, tcp::socket socket, std::string peer, bool trusted)
      : server_(server),
        socket_(std::move(socket)),
        timer_(server.Io),
        buffer_(server.Limits.MaxHeadBytes + kBufferSlack),
        peer_(std::move(peer)),
        trusted_(trusted) {
    // Must be matched by exactly one Forget, which the destructor calls. OnAccept reads the count
    // after construction, so it includes this connection.
    ++server_.PerAddress[peer_];
    request_.Peer = request_.Client = peer_;
  }
  // Runs when the last callback lets go of the connection, which may be after Close; until then it
  // still counts towards the connection limits.
  ~TConnection() {
    ReleaseBody();
    server_.Forget(this, peer_);
  }
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  const std::string& Peer() const { return peer_; }
  bool Trusted() const { return trusted_; }

  // The timer starts before the first read, so a client that connects and stays silent is bounded
  // too.
  void Start() {
    Arm(server_.Limits.HeadTimeout);
    ReadHead();
  }

  // Answers at once, without reading a request, and closes.
  void Refuse(THttpAnswer answer) {
    // Set before Send, so that the answer carries "Connection: close" whatever its status.
    closeAfter_ = true;
    Send(std::move(answer));
  }

  // Closes at once, unanswered; the log still counts it.
  void Drop(const THttpAnswer& answer) {
    Report(answer);
    Close();
  }

  // A connection being served or written to finishes its answer first; closeAfter_ then keeps
  // OnWritten from waiting for another request. In the other states no answer is owed.
  void StopSoon() {
    closeAfter_ = true;
    if (state_ == TState::Reading || state_ == TState::Idle || state_ == TState::Lingering) Close();
  }

 private:
  // Reading covers the head and the body. Closed is final: Close does nothing the second time, and
  // Send drops its answer.
  enum class TState { Reading, Idle, Serving, Writing, Lingering, Closed };

  // One timer serves every phase, and arming it again replaces the earlier limit. On expiry the
  // socket's pending operation is cancelled and its own callback finds timedOut_ set, so the
  // timeout is handled there and not here.
  void Arm(std::chrono::milliseconds timeout) {
    // A wait that has already expired may have its handler queued when the timer is set again, and
    // cancelling cannot take that back. Armed as 5 and then as 6, the handler of 5 finds 6 and
    // returns.
    const uint64_t generation = ++timerGeneration_;
    timedOut_ = false;
    timer_.expires_after(timeout);
    timer_.async_wait([self = shared_from_this(), generation](beast::error_code ec) {
      if (ec || generation != self->timerGeneration_) return;
      self->timedOut_ = true;
      beast::error_code ignored;
      self->socket_.cancel(ignored);
    });
  }
  void Disarm() {
    ++timerGeneration_;
    timer_.cancel();
  }

  // A parser reads a single message, so each request gets a new one. buffer_ is kept, as it may
  // already hold the start of this head.
  void ReadHead() {
    state_ = TState::Reading;
    parser_.emplace(server_.Limits.MaxFields);
    parser_->header_limit(static_cast<std::uint32_t>(server_.Limits.MaxHeadBytes));
    // No body is read before its length has been looked at (OnHead); the parser must not refuse a
    // large one first, as a bad request.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
  }

  // Between requests: wait for the next one's first bytes, within the idle time.
  void WaitForNext() {
    if (buffer_.size() > 0) {  // pipelined: the next head is (partly) here already
      Arm(server_.Limits.HeadTimeout);
      ReadHead();
      return;
    }
    state_ = TState::Idle;
    // An idle connection gives back the memory its last head took.
    buffer_.shrink_to_fit();
    Arm(server_.Limits.IdleTimeout);
    // The first bytes are read apart from the parser so that waiting falls under the idle time and
    // the head's own time begins with its first bytes. If the idle time runs out, the connection
    // closes unanswered.
    socket_.async_read_some(buffer_.prepare(kLingerChunk),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec || n == 0 || self->server_.Stopping) {
                                self->Close();
                                return;
                              }
                              self->buffer_.commit(n);
                              self->Arm(self->server_.Limits.HeadTimeout);
                              self->ReadHead();
                            });
  }

  void OnHead(beast::error_code ec) {
    // The duration given to the log is counted from here, so it includes reading a body, waiting
    // for a worker and writing the answer.
    headDone_ = SteadyClock::now();
    const bool gotSome = parser_->got_some() || buffer_.size() > 0;
    // Reset before anything can be logged, so that a head that fails does not appear with the
    // previous request's method and path.
    request_ = THttpRequest{"-", "-", "-", peer_, peer_, false, {}};
    if (server_.Stopping && (ec || timedOut_)) {
      Close();
      return;
    }
    // Tested before ec, because a timeout arrives as operation_aborted, which the branch after
    // this one takes for a client that has gone.
    if (timedOut_) {
      if (!gotSome && served_ == 0) {
        // Connected and said nothing: nothing to answer, but the log counts it.
        Report(PlainAnswer(kRequestTimeout, "no request"));
        Close();
      } else {
        Refuse(PlainAnswer(kRequestTimeout, "request head too slow"));
      }
      return;
    }
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
      Close();
      return;
    }
    // What is left in ec now is a faulty or oversized head. A trusted proxy gets no strikes, since
    // many clients share its address.
    if (ec && !trusted_) server_.Strike(peer_);
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      const auto data = buffer_.cdata();
      const std::string_view seen(static_cast<const char*>(data.data()), data.size());
      // The line is read whole before anything else: no method yet and no line end means it is the line.
      if (!parser_->TooManyFields && parser_->Method.empty() && seen.find('\n') == std::string_view::npos) {
        Refuse(PlainAnswer(kUriTooLong, "request line too long"));
      } else {
        Refuse(PlainAnswer(kFieldsTooLarge, "request head too large"));
      }
      return;
    }
    if (ec) {
      Refuse(PlainAnswer(kBadRequest, "bad request"));
      return;
    }
    // The head arrived in time. ReadBody and Send each arm the timer anew with their own limit.
    Disarm();
    TRequestParser& head = *parser_;
    request_.Method = head.Method;
    request_.Target = head.Target;
    // Without a '?' find gives npos and the path is the whole target; "/a?b=1" gives "/a".
    request_.Path = head.Target.substr(0, head.Target.find('?'));
    request_.Head = head.Method == "HEAD";
    // Believed from a trusted peer only, since any client can send this field.
    if (trusted_ && !head.Forwarded.empty() && !head.ForwardedTooLong) {
      request_.Client = ForwardedClient(peer_, head.Forwarded, server_.Trusted);
    }
    ++served_;
    // The current request is counted already: with a limit of 100, the 100th answer announces the
    // close.
    if (!head.keep_alive() || served_ >= server_.Limits.MaxRequestsPerConnection) closeAfter_ = true;

    const bool bodyPath = !server_.Limits.BodyPath.empty() && request_.Path == server_.Limits.BodyPath;
    // Version 11 is HTTP/1.1, which requires one Host field. HTTP/1.0 may leave it out, but more
    // than one is refused for either.
    if (head.Hosts != 1 && (head.Version >= 11 || head.Hosts > 1)) {
      Refuse(PlainAnswer(kBadRequest, head.Hosts == 0 ? "no host" : "more than one host"));
    } else if (bodyPath ? head.Method != "POST" : head.Method != "GET" && head.Method != "HEAD") {
      THttpAnswer answer = PlainAnswer(kMethodNotAllowed, "method not allowed");
      answer.Headers.emplace_back("Allow", bodyPath ? "POST" : "GET, HEAD");
      Refuse(std::move(answer));
    } else if (!bodyPath && !head.is_done()) {
      // Its body is never read, so the connection must end here.
      Refuse(PlainAnswer(kBadRequest, "request body not allowed"));
    } else if (head.Target.empty() || head.Target[0] != '/') {
      Refuse(PlainAnswer(kBadRequest, "bad request target"));
    } else if (bodyPath) {
      ReadBody();
    } else {
      Dispatch();
    }
  }

  // The body of a request on the body path: its length said first and within the limit, the whole
  // of it within the body time, and only while few others are being held.
  void ReadBody() {
    // The length, size and slot checks use the head alone, so memory is reserved only for a body
    // that will be read.
    TRequestParser& head = *parser_;
    const boost::optional<std::uint64_t> length = head.content_length();
    if (head.chunked() || !length) {
      Refuse(PlainAnswer(kLengthRequired, "body length required"));
      return;
    }
    if (*length > server_.Limits.MaxBodyBytes) {
      Refuse(PlainAnswer(kPayloadTooLarge, "body too large"));
      return;
    }
    // The check and the increment below run in one callback on one thread, so no other connection
    // can take the slot in between.
    if (server_.Bodies >= server_.Limits.MaxBodies) {
      THttpAnswer answer = PlainAnswer(kUnavailable, "too many uploads");
      answer.Headers.emplace_back("Retry-After", "5");
      Refuse(std::move(answer));
      return;
    }
    ++server_.Bodies;
    // Remembers that this connection owes the slot back; ReleaseBody clears it.
    holdsBody_ = true;
    // One request per connection that brings a body.
    closeAfter_ = true;
    head.KeepBody = true;
    head.Body.reserve(static_cast<size_t>(*length));
    // Replaces the unlimited setting from ReadHead now that the length is known to fit.
    head.body_limit(server_.Limits.MaxBodyBytes);
    state_ = TState::Reading;
    Arm(server_.Limits.BodyTimeout);
    http::async_read(socket_, buffer_, head,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnBody(ec); });
  }

  // Tests the timeout before ec, for the same reason as OnHead. A client that leaves halfway gets
  // no answer and no log entry.
  void OnBody(beast::error_code ec) {
    if (server_.Stopping && (ec || timedOut_)) {
      Close();
      return;
    }
    if (timedOut_) {
      Refuse(PlainAnswer(kRequestTimeout, "request body too slow"));
      return;
    }
    if (ec || !parser_->is_done()) {
      if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
          ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
        Close();
      } else {
        Refuse(PlainAnswer(kBadRequest, "bad request body"));
      }
      return;
    }
    Disarm();
    // Moved, so that the parser does not hold a second copy while the handler works.
    request_.Body = std::move(parser_->Body);
    Dispatch();
  }

  // Send, Close and the destructor all call this; the flag makes sure the slot is given back once.
  void ReleaseBody() {
    if (!holdsBody_) return;
    holdsBody_ = false;
    --server_.Bodies;
  }

  void Dispatch() {
    // The handler runs on the I/O thread, so a slow one delays every connection; longer work
    // belongs in Later. Now wins if both are set, and neither gives a 500. While a worker is busy
    // no timer runs for this connection.
    TDispatch dispatch = server_.Handler(request_);
    if (dispatch.Now || !dispatch.Later) {
      Send(dispatch.Now ? std::move(*dispatch.Now) : PlainAnswer(kInternalError, "internal error"));
      return;
    }
    state_ = TState::Serving;
    asio::io_context& io = server_.Io;
    asio::post(*server_.Workers,
               [self = shared_from_this(), work = std::move(dispatch.Later), &io]() mutable {
                 THttpAnswer answer;
                 try {
                   answer = work();
                 } catch (const std::exception& e) {
                   answer = PlainAnswer(kInternalError, "internal error");
                   answer.Note += std::string(" (") + e.what() + ")";
                 }
                 // The answer goes back to the I/O thread, which alone may touch the connection.
                 // self is moved, not copied, so the worker keeps no reference whose release could
                 // run the destructor, and with it Forget, on the wrong thread.
                 asio::post(io, [self = std::move(self), answer = std::move(answer)]() mutable {
                   self->Send(std::move(answer));
                 });
               });
  }

  void Send(THttpAnswer answer) {
    if (state_ == TState::Closed) return;
    // The body's memory is freed before its slot is released, so MaxBodies also bounds the bytes
    // held. The other request fields stay for the log.
    request_.Body.clear();
    request_.Body.shrink_to_fit();
    ReleaseBody();
    // After a refusal nothing more of this client's is read as a request.
    if (answer.Status >= kBadRequest) closeAfter_ = true;
    answer_ = std::move(answer);
    // Built in a member because async_write reads from it until OnWritten runs.
    out_ = "HTTP/1.1 " + std::to_string(answer_.Status) + " " + ReasonPhrase(answer_.Status) + "\r\n";
    for (const auto& [name, value] : kCommonHeaders) out_ += std::string(name) + ": " + value + "\r\n";
    for (const auto& [name, value] : answer_.Headers) out_ += name + ": " + value + "\r\n";
    out_ += "Content-Type: " + answer_.ContentType + "\r\n";
    out_ += "Content-Length: " + std::to_string(answer_.Body.size()) + "\r\n";
    if (closeAfter_) out_ += "Connection: close\r\n";
    out_ += "\r\n";
    // For HEAD the length above still names the body's size, but the body itself is left out.
    if (!request_.Head) out_ += answer_.Body;
    state_ = TState::Writing;
    Arm(server_.Limits.WriteTimeout);
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](beast::error_code ec, size_t) { self->OnWritten(ec); });
  }

  void OnWritten(beast::error_code ec) {
    // Logged even when the write failed or was too slow; such a connection then closes without
    // lingering.
    Report(answer_);
    out_.clear();
    out_.shrink_to_fit();
    if (ec || timedOut_) {
      Close();
    } else if (closeAfter_) {
      Linger();
    } else {
      WaitForNext();
    }
  }

  void Report(const THttpAnswer& answer) {
    if (server_.Log) server_.Log(request_, answer, MsSince(headDone_));
  }

  void Linger() {
    state_ = TState::Lingering;
    beast::error_code ignored;
    // Ends the sending side so the client sees the answer is complete, while the receiving side
    // stays open for draining.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    Arm(std::chrono::duration_cast<std::chrono::milliseconds>(kLingerTime));
    DrainSome();
  }
  void DrainSome() {
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(kLingerChunk),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              self->drained_ += n;
                              // The limit itself is still allowed: sixteen full reads of 4096 make
                              // 65536, and the seventeenth closes. A client that closes first ends
                              // the loop through ec.
                              if (ec || self->timedOut_ || self->drained_ > kLingerBytes) {
                                self->Close();
                                return;
                              }
                              self->DrainSome();
                            });
  }

  // Closing the socket completes its pending operation with an error; that callback then returns
  // and drops its reference to the connection.
  void Close() {
    if (state_ == TState::Closed) return;
    ReleaseBody();
    state_ = TState::Closed;
    Disarm();
    beast::error_code ignored;
    socket_.close(ignored);
  }

  THttpServer::TImpl& server_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  uint64_t timerGeneration_ = 0;
  bool timedOut_ = false;
  beast::flat_buffer buffer_;
  std::optional<TRequestParser> parser_;
  const std::string peer_;
  const bool trusted_;
  TState state_ = TState::Reading;
  int served_ = 0;
  bool closeAfter_ = false;
  size_t drained_ = 0;
  bool holdsBody_ = false;
  THttpRequest request_;
  THttpAnswer answer_;
  std::string out_;
  SteadyClock::time_point headDone_ = SteadyClock::now();
};

void THttpServer::TImpl::Forget(TConnection* connection, const std::string& peer) {
  Connections.erase(connection);
  const auto it = PerAddress.find(peer);
  if (it != PerAddress.end() && --it->second <= 0) PerAddress.erase(it);
  // While stopping, the last connection to go is what allows Run to return.
  if (Stopping && Connections.empty()) KeepRunning.reset();
}

void THttpServer::TImpl::Strike(const std::string& peer) {
  const int64_t now = SteadyMs();
  // The sweep runs only when a new address meets a full table. It erases entries whose interval
  // and cooling time are both over.
  if (Struck.size() >= kMaxStruckAddresses && Struck.find(peer) == Struck.end()) {
    for (auto it = Struck.begin(); it != Struck.end();) {
      it = now - it->second.SinceMs >= kStrikeIntervalMs && now >= it->second.CoolUntilMs ? Struck.erase(it)
                                                                                          : std::next(it);
    }
    // Struck from everywhere at once: forget rather than grow.
    if (Struck.size() >= kMaxStruckAddresses) Struck.clear();
  }
  TStrikes& strikes = Struck[peer];
  // Starts a new interval but carries CoolUntilMs over, so that a cooling period under way is not
  // cut short.
  if (now - strikes.SinceMs >= kStrikeIntervalMs) strikes = TStrikes{now, 0, strikes.CoolUntilMs};
  // The eighth refused head within an interval sets the end of cooling 10000 ms ahead, and each
  // further one in that interval moves it on.
  if (++strikes.Count >= kStrikesToCool) strikes.CoolUntilMs = now + kStrikeIntervalMs;
}

bool THttpServer::TImpl::Cooling(const std::string& peer) {
  // Uses find, not [], so that asking about an address adds no entry for it.
  const auto it = Struck.find(peer);
  return it != Struck.end() && SteadyMs() < it->second.CoolUntilMs;
}

void THttpServer::TImpl::Accept() {
  Acceptor.async_accept(
      Io, [this](beast::error_code ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void THttpServer::TImpl::OnAccept(beast::error_code ec, tcp::socket socket) {
  // Nothing is accepted again after this return. Every other path asks for the next socket, at
  // once or after the retry delay.
  if (Stopping || ec == asio::error::operation_aborted) return;
  if (ec) {
    // Out of file descriptors or memory for a moment: try again shortly.
    AcceptRetry.expires_after(kAcceptRetry);
    AcceptRetry.async_wait([this](beast::error_code waited) {
      if (!waited && !Stopping) Accept();
    });
    return;
  }
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  const tcp::endpoint remote = socket.remote_endpoint(ignored);
  asio::ip::address address = remote.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  const std::string peer = address.to_string();
  bool trusted = false;
  if (const std::optional<TAddress> parsed = ParseAddress(peer)) {
    for (const TAddressRange& range : Trusted) trusted = trusted || range.Contains(*parsed);
  }
  auto connection = std::make_shared<TConnection>(*this, std::move(socket), peer, trusted);
  Connections.emplace(connection.get(), connection);
  // The new connection is in the map already: with a limit of 100 the 101st is refused. This limit
  // holds for trusted proxies too, while the checks below pass them by. Admission comes last, so
  // it is asked only about connections the other checks let through.
  if (static_cast<int>(Connections.size()) > Limits.MaxConnections) {
    connection->Refuse(PlainAnswer(kUnavailable, "too many connections"));
  } else if (!trusted && PerAddress[peer] > Limits.MaxConnectionsPerAddress) {
    connection->Refuse(PlainAnswer(kTooManyRequests, "too many connections from this address"));
  } else if (!trusted && Cooling(peer)) {
    // Nothing is spent on an address that floods: not even an answer.
    connection->Drop(PlainAnswer(kTooManyRequests, "too many bad requests from this address"));
  } else if (!trusted && Admission && !Admission(peer)) {
    THttpAnswer answer = PlainAnswer(kTooManyRequests, "too many requests");
    answer.Headers.emplace_back("Retry-After", "1");
    connection->Refuse(std::move(answer));
  } else {
    connection->Start();
  }
  Accept();
}

// Tick runs on the I/O thread and the timer is set again after it returns, so ticks do not overlap
// but a slow one holds up the connections.
void THttpServer::TImpl::StartTicker() {
  Ticker.expires_after(kTickInterval);
  Ticker.async_wait([this](beast::error_code ec) {
    if (ec || Stopping) return;
    if (Tick) Tick();
    StartTicker();
  });
}

void THttpServer::TImpl::BeginStop() {
  beast::error_code ignored;
  Acceptor.close(ignored);
  AcceptRetry.cancel();
  Ticker.cancel();
  // Owning pointers are gathered first: a connection that died during the loop over Connections
  // would erase itself from that map through Forget.
  std::vector<std::shared_ptr<TConnection>> open;
  for (const auto& [key, weak] : Connections) {
    if (auto connection = weak.lock()) open.push_back(std::move(connection));
  }
  for (const auto& connection : open) connection->StopSoon();
  // Cleared before the test below, so that connections held by this list alone are already out of
  // the map.
  open.clear();
  if (Connections.empty()) KeepRunning.reset();
}

THttpServer::THttpServer(THttpLimits limits, std::vector<TAddressRange> trustedProxies, THandler handler,
                         TExchangeLog log, TTick tick, TAdmission admission)
    : impl_(std::make_unique<TImpl>(limits, std::move(trustedProxies), std::move(handler), std::move(log),
                                    std::move(tick), std::move(admission))) {}

// Stop posts its request and does not wait, so Run must have returned before the server is
// destroyed.
THttpServer::~THttpServer() {
  Stop();
}

// Returns the port actually bound, which for port 0 is the one the system chose, or -1 with error
// set. Only the first address the host resolves to is tried.
int THttpServer::Bind(const std::string& host, int port, std::string& error) {
  beast::error_code ec;
  tcp::resolver resolver(impl_->Io);
  const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
  if (ec || endpoints.empty()) {
    error = "cannot resolve " + host + ": " + ec.message();
    return -1;
  }
  const tcp::endpoint endpoint = *endpoints.begin();
  tcp::acceptor& acceptor = impl_->Acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted server bind while connections of the previous run still linger in the system.
  // Each step is skipped once one has failed, so ec keeps the first failure.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(kListenBacklog, ec);
  if (ec) {
    // Taken before close, which overwrites ec.
    error = ec.message();
    acceptor.close(ec);
    return -1;
  }
  return acceptor.local_endpoint(ec).port();
}

// Blocks until the server has stopped. Without a successful Bind it returns false at once; if Stop
// came first it returns true.
bool THttpServer::Run() {
  TImpl& impl = *impl_;
  if (impl.Stopping || !impl.Acceptor.is_open()) return impl.Stopping;
  impl.KeepRunning.emplace(impl.Io.get_executor());
  // At least one thread, even for a setting of zero or less, or work handed to the pool would
  // never run.
  impl.Workers.emplace(static_cast<size_t>(std::max(1, impl.Limits.Workers)));
  impl.Accept();
  impl.StartTicker();
  bool ok = true;
  try {
    impl.Io.run();
  } catch (const std::exception&) {
    // An exception that escapes a callback, such as one thrown by the handler or the log, ends the
    // loop and makes Run return false.
    ok = false;
  }
  // Waits for work the pool has already been given, so no worker is running when Run returns.
  impl.Workers->join();
  return ok;
}

void THttpServer::Stop() {
  // The first call alone posts BeginStop. It is posted, not called, because it touches
  // Connections, which belong to the I/O thread.
  if (impl_->Stopping.exchange(true)) return;
  asio::post(impl_->Io, [impl = impl_.get()] { impl->BeginStop(); });
}

}  // namespace server
