#pragma once
// A client that sends exactly the bytes it is given, from a chosen loopback address, as slowly or as
// much as a test wants, and reads whatever comes back: for what no well-behaved HTTP client sends.

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

class TRawClient {
 public:
  // Connects to 127.0.0.1:port from source (any address of 127.0.0.0/8). Connected() tells.
  TRawClient(int port, const std::string& source = "127.0.0.1");
  ~TRawClient();
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // For polling many at once.
  int Fd() const { return fd_; }
  // False when the server no longer takes bytes (it answered and closed, or reset).
  bool Send(const std::string& bytes);
  // Sends filler again and again, up to total bytes, stopping early once an answer is there to read or
  // the connection is gone. Returns the bytes sent.
  size_t Flood(const std::string& filler, size_t total);
  // True when the server has something to say (or has closed) within wait.
  bool Readable(std::chrono::milliseconds wait) const;
  // Everything until the server closes, or until wait has passed.
  std::string ReadAll(std::chrono::milliseconds wait);
  // True when the server has closed the connection (end of stream or reset) within wait.
  bool ClosedWithin(std::chrono::milliseconds wait);
  void Close();

 private:
  int fd_ = -1;
};

// One request on a connection of its own: the whole answer, or "" when none came within wait.
std::string RawExchange(int port, const std::string& request, const std::string& source = "127.0.0.1",
                        std::chrono::milliseconds wait = std::chrono::seconds(15));

// The answers' status lines ("HTTP/1.1 200 OK") in the order they came.
std::vector<std::string> StatusLines(const std::string& answers);

}  // namespace test_support
