#include "tests/scoresupport/RawClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as waiting forever. At 0 it still reports bytes
// that have already arrived.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TRawClient::TRawClient(int port, const std::string& source) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in from{};
  // The port stays 0, so the system picks a free one and only the source address is fixed.
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
    Close();
  }
}

TRawClient::~TRawClient() {
  Close();
}

void TRawClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// True means the system took all the bytes, not that the peer read them. MSG_NOSIGNAL turns a
// write to a closed connection into an error instead of a SIGPIPE that would end the test process.
bool TRawClient::Send(const std::string& bytes) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return fd_ >= 0;
}

// Sends filler over and over until total is reached, the peer answers or hangs up, or nothing
// happens for a second. The count can pass total by part of a filler, and after a partial send the
// filler starts again from its beginning.
size_t TRawClient::Flood(const std::string& filler, size_t total) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < total) {
    pollfd p{fd_, POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 1000) <= 0) break;
    if ((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0) break;  // answered, or gone
    // Without MSG_DONTWAIT a full send buffer would block here, and an answer arriving meanwhile
    // would go unnoticed.
    const ssize_t n = ::send(fd_, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  return sent;
}

// True means a read would not block, so a hang-up counts as well as data.
bool TRawClient::Readable(std::chrono::milliseconds wait) const {
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

// Returns whatever came before the close, an error or the deadline; the result does not tell which
// of them ended it.
std::string TRawClient::ReadAll(std::chrono::milliseconds wait) {
  std::string all;
  const auto deadline = Clock::now() + wait;
  char buffer[16384];
  while (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0) break;
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(buffer, static_cast<size_t>(n));
  }
  return all;
}

// Throws away incoming data to reach the end of the stream; a reset counts as closed too.
bool TRawClient::ClosedWithin(std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  char buffer[4096];
  while (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0) return false;
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
  }
  return true;
}

std::string RawExchange(int port, const std::string& request, const std::string& source,
                        std::chrono::milliseconds wait) {
  TRawClient client(port, source);
  if (!client.Connected() || !client.Send(request)) return {};
  return client.ReadAll(wait);
}

std::vector<std::string> StatusLines(const std::string& answers) {
  std::vector<std::string> lines;
  size_t at = 0;
  while ((at = answers.find("HTTP/1.1 ", at)) != std::string::npos) {
    const size_t end = answers.find("\r\n", at);
    lines.push_back(answers.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // An unterminated last line is kept up to the end of the text, and moving there ends the
    // search.
    at = end == std::string::npos ? answers.size() : end;
  }
  return lines;
}

}  // namespace test_support
