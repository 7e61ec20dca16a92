/*
 * Plays stored replays in child processes and records a verdict for each in the store. Each worker
 * thread loops in Work: Claim picks a pending replay, Check writes its bytes to a file in a
 * private folder, and RunChecker forks the command and turns its output and exit status into a
 * TCheckerRun, which Check maps to a state. The threads share running_, wakes_, stopping_ and
 * storeFailing_ under mutex_, which is released while a checker runs. Start makes the folder
 * before the threads that use it, and Stop joins them before removing it.
 */
#include "server/ReplayChecker.h"

#include "server/ScoreStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace server {

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Longest wait between two looks at the deadline and at stop, so a stop is noticed within about 50
// ms.
constexpr int kPollSliceMs = 50;
constexpr int kExitRefused = 1;
constexpr int kExitNotStarted = 127;
// The trailing space belongs to the prefix, and sizeof counts the closing NUL, hence the minus 1
// in ParseScoreLine.
constexpr char kScoreWord[] = "score ";
// Written by the checker but read by nobody: a bound, so that a runaway cannot fill the disk.
constexpr rlim_t kMaxFileBytes = 16u << 20;

// Soft and hard limit get the same value, so an unprivileged child cannot raise it again.
void SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void StartChild(char* const* argv, int output, int devNull, const TCheckerLimits& limits) {
  // A group of its own, so that a kill reaches whatever it starts too.
  setpgid(0, 0);
  // dup2 clears close-on-exec on the copies, so these three stay open across the exec although the
  // originals were opened with O_CLOEXEC.
  dup2(devNull, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(devNull, STDERR_FILENO);
  // The server blocks its stop signals in every thread and ignores SIGPIPE; the checker starts clean.
  sigset_t none;
  // A blocked signal mask and ignored signals survive exec, so both have to be reset here.
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  SetLimit(RLIMIT_AS, static_cast<rlim_t>(limits.MemoryLimitBytes));
  // The wall-clock limit kills it; this one catches a child that would outlive a stuck parent.
  SetLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.TimeLimitSeconds) + 1);
  SetLimit(RLIMIT_CORE, 0);
  SetLimit(RLIMIT_FSIZE, kMaxFileBytes);
  // None of the server's sockets or files go along.
  syscall(SYS_close_range, 3U, ~0U, 0U);
  execvp(argv[0], argv);
  // Reached only when execvp failed. _exit skips the exit handlers and the stdio buffers copied
  // from the server, which exit would run and flush a second time.
  _exit(kExitNotStarted);
}

// "score N" and a line end, nothing else: N.
bool ParseScoreLine(const std::string& text, int64_t& score) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // rfind from position 0 can match only at the start, so this is a prefix test.
  if (line.rfind(kScoreWord, 0) != 0) return false;
  const std::string digits = line.substr(sizeof(kScoreWord) - 1);
  // Twelve digits give at most 999999999999, so the sum below cannot overflow int64_t.
  if (digits.empty() || digits.size() > 12) return false;
  int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    // For "score 42": 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42. A second line fails above, because its
    // line break is not a digit.
    value = value * 10 + (c - '0');
  }
  // Written only once the whole text has passed, so a bad line leaves the caller's score as it
  // was.
  score = value;
  return true;
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

// Runs of blanks make no empty words. Quotes have no special meaning, so a path with a space in it
// comes out as two words.
std::vector<std::string> SplitCommand(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word.
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Forks the command, collects its output through a pipe, waits for its end, kills its group and
// only then reaps it and judges the result. It blocks the calling thread throughout and calls stop
// from that thread.
TCheckerRun RunChecker(const std::vector<std::string>& command, const std::string& file,
                       const TCheckerLimits& limits, const std::function<bool()>& stop) {
  TCheckerRun run;
  if (command.empty()) {
    run.Note = "no checker";
    return run;
  }
  // Everything the child needs is made before the fork.
  std::vector<std::string> words = command;
  words.push_back(file);
  std::vector<char*> argv;
  // argv points into words, so words must not change from here until the fork.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  // Other workers may fork at the same time. Close-on-exec keeps this write end out of their
  // programs, where it would hold back the end of file awaited below.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    run.Note = "no pipe";
    return run;
  }
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  // Without /dev/null no fork is tried, and -1 takes the same way out as a failed fork.
  const pid_t pid = devNull < 0 ? -1 : fork();
  if (pid == 0) StartChild(argv.data(), pipeEnds[1], devNull, limits);
  // The parent's copy of the write end must go, or read would never report the end of the output.
  close(pipeEnds[1]);
  if (devNull >= 0) close(devNull);
  if (pid < 0) {
    close(pipeEnds[0]);
    run.Note = "could not start the checker";
    return run;
  }
  setpgid(pid, pid);  // also here: whichever side comes first

  const auto deadline = SteadyClock::now() + std::chrono::seconds(limits.TimeLimitSeconds);
  const auto overdue = [&] { return SteadyClock::now() >= deadline || stop(); };
  std::string output;
  bool killed = false;
  bool tooLong = false;
  // Read its output until it closes it, within the time.
  for (bool open = true; open;) {
    if (overdue()) {
      killed = true;
      break;
    }
    pollfd wait{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&wait, 1, kPollSliceMs);
    if (ready < 0 && errno != EINTR) break;
    // A timeout (0) or an interrupted poll goes back to the check of the deadline.
    if (ready <= 0) continue;
    char chunk[512];
    const ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      open = false;
    } else if (output.size() + static_cast<size_t>(n) > limits.MaxOutputBytes) {
      // Exactly MaxOutputBytes is still accepted; the chunk that would pass it is dropped and ends
      // the run.
      tooLong = true;
      break;
    } else {
      output.append(chunk, static_cast<size_t>(n));
    }
  }
  close(pipeEnds[0]);
  // Then its end, within the same time; it is looked at without being reaped, so that the group
  // can still be killed by its number.
  siginfo_t info{};
  // A program can close its output and run on, so its exit is awaited separately.
  while (!killed && !tooLong) {
    // With WNOHANG, waitid also returns 0 when nothing has ended; a si_pid still at 0 tells that
    // case apart.
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
      break;
    if (info.si_pid == pid) break;
    if (overdue()) {
      killed = true;
      break;
    }
    usleep(kPollSliceMs * 1000);
  }
  // Whatever it left running goes with it.
  kill(-pid, SIGKILL);
  // A child that had already ended keeps its own exit status, since the kill above cannot change
  // it.
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  // Our own kills are tested first, otherwise the SIGKILL would be reported as a crash of the
  // checker. Stopped covers the deadline and stop alike; Check tells them apart by stopping_.
  if (killed) {
    run.End = TCheckerRun::TEnd::Stopped;
    run.Note = "stopped after " + std::to_string(limits.TimeLimitSeconds) + " s";
  } else if (tooLong) {
    run.Note = "too much output";
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    run.End = TCheckerRun::TEnd::Stopped;
    run.Note = "out of processor time";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && ParseScoreLine(output, run.Score)) {
    run.End = TCheckerRun::TEnd::Score;
    run.Note = "score " + std::to_string(run.Score);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitRefused) {
    run.End = TCheckerRun::TEnd::Refused;
    run.Note = "refused";
  } else {
    // End keeps its default, Failed. An exit status of 0 with output that is no score line lands
    // here too.
    run.Note = WIFEXITED(status) && WEXITSTATUS(status) == kExitNotStarted
                   ? "the checker could not be started"
                   : ExitText(status);
  }
  return run;
}

TReplayChecker::TReplayChecker(std::vector<std::string> command, int jobs, TCheckerLimits limits,
                               TScoreStore& store, TNote note, TClock clock, int64_t rescanMs)
    : command_(std::move(command)),
      jobs_(std::max(1, jobs)),
      limits_(limits),
      store_(store),
      note_(std::move(note)),
      clock_(std::move(clock)),
      rescanMs_(rescanMs) {}

// Destroying a thread that is still joinable would end the whole server, so they are joined first.
TReplayChecker::~TReplayChecker() {
  Stop();
}

bool TReplayChecker::Start() {
  {
    std::lock_guard lock(mutex_);
    // A second Start changes nothing, and since stopping_ is never reset, a stopped object cannot
    // be started again.
    if (command_.empty() || stopping_ || !threads_.empty()) return true;
  }
  std::error_code ec;
  // mkdtemp replaces the X's in place with a unique name and makes the folder accessible to its
  // owner only.
  std::string pattern = (fs::temp_directory_path(ec) / "kartova-scores-XXXXXX").string();
  if (ec || mkdtemp(pattern.data()) == nullptr) {
    note_("replay checker off: no folder for its files in " + fs::temp_directory_path(ec).string());
    return false;
  }
  // Set before a thread exists, so the workers can read it without the lock.
  folder_ = pattern;
  std::lock_guard lock(mutex_);
  for (int i = 0; i < jobs_; ++i) threads_.emplace_back([this] { Work(); });
  return true;
}

void TReplayChecker::Wake() {
  {
    std::lock_guard lock(mutex_);
    // A count rather than a flag: each thread compares it with the value it saw itself, so none
    // has to reset it.
    ++wakes_;
  }
  wake_.notify_one();
}

void TReplayChecker::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Taken out under the lock but joined without it, because a worker needs mutex_ to finish. A
    // second Stop finds nothing left to join.
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
  }
}

void TReplayChecker::Work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Read before Claim looks at the store: a Wake that arrives during the look changes wakes_,
    // and the wait below ends at once instead of missing it.
    const int64_t seen = wakes_;
    lock.unlock();
    int64_t id = 0;
    int64_t score = 0;
    const bool claimed = Claim(id, score);
    if (claimed) {
      Check(id, score);
      lock.lock();
      // Released only after Check has stored the verdict. Earlier, another thread could still see
      // the replay as pending and play it twice.
      running_.erase(id);
      continue;
    }
    lock.lock();
    // The timeout looks at the store again even without a Wake, which also retries after a store
    // error.
    wake_.wait_for(lock, std::chrono::milliseconds(rescanMs_), [&] { return stopping_ || wakes_ != seen; });
  }
}

bool TReplayChecker::Claim(int64_t& id, int64_t& score) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  try {
    // One more than are running: with two under way, at least one of three different replays is
    // free. The lock is held over the query, so two threads cannot choose the same one.
    const std::vector<TPendingReplay> pending =
        store_.PendingReplays(static_cast<int64_t>(running_.size()) + 1);
    if (storeFailing_) note_("replay checker: the store works again");
    storeFailing_ = false;
    for (const TPendingReplay& replay : pending) {
      if (running_.insert(replay.Id).second) {
        id = replay.Id;
        score = replay.Score;
        return true;
      }
    }
  } catch (const std::exception& e) {
    // Said once, not at every look while the store is away.
    if (!storeFailing_) note_(std::string("replay checker: ") + e.what());
    storeFailing_ = true;
  }
  return false;
}

// Must be called without mutex_, which the stop test given to RunChecker locks.
void TReplayChecker::Check(int64_t id, int64_t score) {
  const std::string file = folder_ + "/replay-" + std::to_string(id) + ".kreplay";
  try {
    const std::string bytes = store_.Replay(id);
    TCheckerRun run;
    {
      // The block ends the stream, and so closes the file, before the checker opens it.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) run.Note = "could not write the replay for the checker";
    }
    if (run.Note.empty()) {
      run = RunChecker(command_, file, limits_, [this] {
        std::lock_guard lock(mutex_);
        return stopping_;
      });
    }
    std::error_code ec;
    fs::remove(file, ec);
    {
      std::lock_guard lock(mutex_);
      // Stopped by the server's end, not by its own fault: played again at the next start.
      if (stopping_ && run.End == TCheckerRun::TEnd::Stopped) return;
    }
    // Also the verdict when the file could not be written, since run.End is then still Failed.
    const char* state = kReplayFailed;
    switch (run.End) {
      case TCheckerRun::TEnd::Score:
        // A run that ends well is not enough: a replay that gives 900 for a sent score of 1000 is
        // a mismatch.
        state = run.Score == score ? kReplayChecked : kReplayMismatch;
        break;
      case TCheckerRun::TEnd::Refused:
        state = kReplayRefused;
        break;
      case TCheckerRun::TEnd::Stopped:
        state = kReplayStopped;
        break;
      case TCheckerRun::TEnd::Failed:
        break;
    }
    store_.SetReplayState(id, state, clock_());
    note_("replay " + std::to_string(id) + ": " + state + " (" + run.Note + ", sent " +
          std::to_string(score) + ")");
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove(file, ec);
    note_("replay " + std::to_string(id) + ": not checked: " + e.what());
  }
}

}  // namespace server
