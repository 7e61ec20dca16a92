#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for tests: it records the path of every request and answers
// with replies scripted in advance, or accepts the connection and never answers.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class TestHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    // Keep the connection open without a word until the server stops.
    bool hang = false;
  };

  // Listens on an ephemeral port of 127.0.0.1 at once. Port() is 0 if that failed.
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:port", as a score-server host setting.
  std::string Host() const;

  // Replies are used in order; a request with none left gets 404.
  void AddReply(Reply reply);
  void AddReply(const std::string& body) { AddReply(Reply{200, body, false}); }
  // Request targets ("/path?query") in arrival order.
  std::vector<std::string> Paths() const;

 private:
  void Serve();
  void Answer(int client);

  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::deque<Reply> replies_;
  std::vector<std::string> paths_;
  std::vector<int> held_;  // connections of hanging replies
};

}  // namespace test_support
