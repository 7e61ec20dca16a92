#pragma once
// The real kartova-scores program, started by a test on a free port of 127.0.0.1 and stopped with
// SIGTERM. Its log (standard error) is collected line by line.

#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace test_support {

class TScoreServerProcess {
 public:
  // Starts the program with these arguments after "--listen 127.0.0.1:0" and waits until it says
  // where it listens. Port() is 0 when it did not come up (its log tells why).
  explicit TScoreServerProcess(const std::vector<std::string>& args);
  ~TScoreServerProcess();
  TScoreServerProcess(const TScoreServerProcess&) = delete;
  TScoreServerProcess& operator=(const TScoreServerProcess&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:port", what the game's KARTOVA_SCORE_HOST takes.
  std::string Host() const;
  // Sends SIGTERM and waits for the end. Returns the exit code (or 128 + signal), -1 if it did not end
  // within the wait.
  int Terminate();
  bool Running() const { return pid_ > 0; }
  // The program's peak resident memory so far (VmHWM) in kilobytes; 0 when not known.
  int64_t PeakMemoryKb() const;
  // Processor time the program has used so far (user and system), in seconds.
  double ProcessorSeconds() const;
  std::vector<std::string> LogLines() const;

  // Runs the program to its end with these arguments only; returns the exit code and fills output
  // with what it wrote to both streams.
  static int RunToEnd(const std::vector<std::string>& args, std::string& output);
  static std::string ProgramPath();

 private:
  void ReadLog(int fd);

  pid_t pid_ = -1;
  int port_ = 0;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace test_support
