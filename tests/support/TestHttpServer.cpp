/*
 * A small HTTP server on the loopback address that gives out queued replies and records the paths
 * asked for. One background thread accepts and answers connections one at a time, while the test
 * adds replies and reads paths under a mutex. A pipe wakes the thread when the server is
 * destroyed.
 */
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

constexpr int kBacklog = 16;
// How long the server waits for a client to finish sending its request head.
constexpr int kRequestWaitMs = 2000;
constexpr size_t kMaxRequestBytes = 16 * 1024;

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a client that has gone
// into an error return instead of a SIGPIPE that would end the process.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

TestHttpServer::TestHttpServer() {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then reads back which one.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, kBacklog) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, so the thread finds the sockets and the port already set. After an early return
  // there is no thread to join.
  thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
  if (thread_.joinable()) {
    const char stop = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &stop, 1);
    // Join before closing anything: the thread still uses these descriptors and may add to held_.
    thread_.join();
  }
  for (int fd : held_) ::close(fd);
  for (int fd : {listener_, wakeRead_, wakeWrite_}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string TestHttpServer::Host() const {
  return "127.0.0.1:" + std::to_string(port_);
}

// Each connection uses up one reply, in the order added; with none queued the answer is an empty
// 404.
void TestHttpServer::AddReply(Reply reply) {
  std::lock_guard lock(mutex_);
  replies_.push_back(std::move(reply));
}

std::vector<std::string> TestHttpServer::Paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

void TestHttpServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return;
    // Any event on the pipe means stop, and it is checked before a waiting client is accepted.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0) Answer(client);
  }
}

void TestHttpServer::Answer(int client) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
    pollfd fd = {client, POLLIN, 0};
    if (::poll(&fd, 1, kRequestWaitMs) <= 0) break;
    const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET /path?query HTTP/1.1"
  const size_t lineEnd = request.find("\r\n");
  // If no line end arrived, the substring takes all that was received.
  const std::string line = request.substr(0, lineEnd);
  const size_t first = line.find(' ');
  const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
  Reply reply{404, "", false};
  {
    std::lock_guard lock(mutex_);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so 6 characters from position 4 are
    // kept: "/a?b=1".
    if (second != std::string::npos) paths_.push_back(line.substr(first + 1, second - first - 1));
    if (!replies_.empty()) {
      reply = std::move(replies_.front());
      replies_.pop_front();
    }
  }
  if (reply.hang) {
    // The connection stays open and unanswered until the destructor closes it.
    held_.push_back(client);
    return;
  }
  std::string response = "HTTP/1.0 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  response += "Content-Type: text/html\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
  response += reply.body;
  SendAll(client, response);
  ::close(client);
}

}  // namespace test_support
