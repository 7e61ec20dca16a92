/*
 * Runs the server as a child process and follows it through a pipe, signals and /proc. The
 * constructor spawns it, gives the pipe's read end to a reader thread and polls the collected
 * lines until one names the port. Reader and test share lines_ under mutex_. The reader ends only
 * when the pipe's write side closes, so the process must be gone before the thread is joined. A
 * positive pid_ stands for a child not yet waited for; signals and /proc reads depend on it.
 */
#include "tests/scoresupport/ScoreServerProcess.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

namespace {

constexpr auto kStartWait = std::chrono::seconds(20);
constexpr auto kStopWait = std::chrono::seconds(30);
constexpr char kListeningMark[] = " listening on 127.0.0.1:";

// Spawns the program with its standard error (and output) into a new pipe; returns the pid or -1.
pid_t Spawn(const std::vector<std::string>& args, int& readEnd) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams go into the one pipe, so a single reader sees them in the order they were
  // written. The parent closes its own copy of the write end after the spawn; while that stayed
  // open, read would never report the end.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string program = TScoreServerProcess::ProgramPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno, and pid is not to be relied on after a
  // failure, so it is put back to -1.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return -1;
  }
  readEnd = fds[0];
  return pid;
}

// A normal exit gives its own code; death by a signal gives 128 plus its number, so SIGTERM (15)
// gives 143.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// waitpid with a deadline; -1 when the process is still there.
int WaitFor(pid_t pid, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs, its pid once it has ended, and
    // negative when it cannot be waited for.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return ExitCodeOf(status);
    if (done < 0 || std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string TScoreServerProcess::ProgramPath() {
  return KARTOVA_SCORES_PATH;
}

TScoreServerProcess::TScoreServerProcess(const std::vector<std::string>& args) {
  // Port 0 lets the system pick a free port, so the log line is where the number is learned.
  std::vector<std::string> all = {"--listen", "127.0.0.1:0"};
  all.insert(all.end(), args.begin(), args.end());
  int readEnd = -1;
  pid_ = Spawn(all, readEnd);
  if (pid_ < 0) return;
  reader_ = std::thread([this, readEnd] { ReadLog(readEnd); });
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      for (const std::string& line : lines_) {
        const size_t at = line.find(kListeningMark);
        if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + sizeof(kListeningMark) - 1);
      }
    }
    int status = 0;
    // The program ended before it named a port. This waitpid has reaped it, so pid_ is cleared and
    // no later signal can hit a reused pid; port_ stays 0.
    if (port_ == 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TScoreServerProcess::~TScoreServerProcess() {
  // Terminate gives -1 when the process outlives the wait; SIGKILL then makes sure it ends, as the
  // join below would otherwise block.
  if (pid_ > 0 && Terminate() < 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
}

std::string TScoreServerProcess::Host() const {
  return "127.0.0.1:" + std::to_string(port_);
}

int TScoreServerProcess::Terminate() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  const int code = WaitFor(pid_, kStopWait);
  // On a timeout pid_ is kept, so the destructor can still kill the process.
  if (code >= 0) {
    pid_ = -1;
    // The pipe closes with the process: the whole log is in.
    if (reader_.joinable()) reader_.join();
  }
  return code;
}

// Runs on the reader thread and owns fd. Reads may cut lines anywhere: "ab\ncd" followed by "ef\n"
// yields "ab" and "cdef".
void TScoreServerProcess::ReadLog(int fd) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::lock_guard lock(mutex_);
      lines_.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  // A last line without a newline is kept too.
  if (!pending.empty()) {
    std::lock_guard lock(mutex_);
    lines_.push_back(pending);
  }
  ::close(fd);
}

int64_t TScoreServerProcess::PeakMemoryKb() const {
  if (pid_ <= 0) return 0;
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid_) + "/status").c_str(), "r");
  if (status == nullptr) return 0;
  char line[256];
  long long kb = 0;
  while (std::fgets(line, sizeof(line), status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

double TScoreServerProcess::ProcessorSeconds() const {
  if (pid_ <= 0) return 0;
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
  if (stat == nullptr) return 0;
  char text[1024] = "";
  const size_t n = std::fread(text, 1, sizeof(text) - 1, stat);
  std::fclose(stat);
  text[n] = '\0';
  // After the command's closing parenthesis: state is field 3, utime and stime fields 14 and 15.
  const char* rest = std::strrchr(text, ')');
  // The command name may itself hold spaces or parentheses, so counting starts at the last one.
  // The starred conversions skip fields 3 to 13 and do not count, which is why success is 2.
  unsigned long long user = 0;
  unsigned long long system = 0;
  if (rest == nullptr ||
      std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) {
    return 0;
  }
  // The times are in clock ticks: at 100 ticks a second, 150 + 50 ticks make 2.0 seconds.
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::vector<std::string> TScoreServerProcess::LogLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Reads to the end of the pipe before waiting: a child blocked on a full pipe would never exit.
// Output is appended to, not cleared, and there is no time limit.
int TScoreServerProcess::RunToEnd(const std::vector<std::string>& args, std::string& output) {
  int readEnd = -1;
  const pid_t pid = Spawn(args, readEnd);
  if (pid < 0) return -1;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(readEnd, buffer, sizeof(buffer))) > 0) output.append(buffer, static_cast<size_t>(n));
  ::close(readEnd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ExitCodeOf(status);
}

}  // namespace test_support
