// The game as a real process meeting real signals: SIGTERM, SIGINT and SIGHUP save settings and
// progress and end it at once, also while a score is still on its way to a silent server; and
// progress shown on a race's results survives a SIGKILL and is back on the next start. The HTTP
// library is mapped only once a request is made, not with every start.

#include "tests/support/GameFolder.h"
#include "tests/support/TestHttpServer.h"

#include "app/GameHarness.h"
#include "app/SettingsFiles.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A child process in the current folder; its standard output on a pipe when asked.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Spawn(const std::vector<std::string>& args, bool pipeOutput) {
  Child child;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (pipeOutput && ::pipe(fds) == 0) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (fds[1] >= 0) ::close(fds[1]);
  child.out = fds[0];
  return child;
}

// The child's wait status once it has ended, or nothing after the time given (it is then killed).
std::optional<int> WaitFor(pid_t pid, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return std::nullopt;
}

// One line of the child's output within the time given.
bool ReadLine(int fd, std::string& line, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  line.clear();
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char c = 0;
    if (::read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
  return false;
}

// The files the process has mapped, one line each.
std::string MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::ostringstream text;
  text << maps.rdbuf();
  return text.str();
}

std::string WriteScript(const test_support::ScopedGameFolder& folder, const std::string& text) {
  const std::string path = (folder.Path() / "run.txt").string();
  std::ofstream(path) << text;
  return path;
}

// Ends the child with the signal and checks it saved and ended on its own. The limit is well below
// the score request's 15 s time-out, so an end held up by a pending request fails; the time itself
// is only printed, because a loaded machine stretches the saves' fsyncs.
void ExpectSavedAndEndedBy(const Child& child, int signal, const test_support::ScopedGameFolder& folder) {
  const auto sent = Clock::now();
  ASSERT_EQ(::kill(child.pid, signal), 0);
  const std::optional<int> status = WaitFor(child.pid, milliseconds(10000));
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after signal " << signal;
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  if (WIFEXITED(*status)) {
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
  std::printf("signal %d: ended %lld ms after it was sent\n", signal, static_cast<long long>(took.count()));
  EXPECT_FALSE(folder.Read(app::kSettingsFile).empty());
  EXPECT_FALSE(folder.Read(app::kProgressFile).empty());
}

TEST(QuitSignal, TermIntAndHupSaveAndEndTheGame) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    test_support::ScopedGameFolder folder;
    // Headless, with more frames than it will ever run: only the signal ends it. Its files go to the
    // scratch folder, never to the home folder.
    const Child child = Spawn({KARTOVA_PATH, "--headless", "--frames", "2000000000", "--seed", "1",
                               "--data-home", folder.Path().string()},
                              false);
    ASSERT_GT(child.pid, 0);
    // Past its start-up and into its loop (start-up reads the archives before any frame runs).
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_TRUE(folder.Read(app::kSettingsFile).empty()) << "nothing is saved before the signal";
    const std::string mapped = MappedFiles(child.pid);
    EXPECT_NE(mapped.find("libSDL2"), std::string::npos) << mapped;
    EXPECT_EQ(mapped.find("libcurl"), std::string::npos) << "no request made, yet the HTTP library is mapped";
    ExpectSavedAndEndedBy(child, signal, folder);
  }
}

TEST(QuitSignal, AScoreStillOnItsWayDoesNotHoldTheEndUp) {
  test_support::ScopedGameFolder folder;
  test_support::TestHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.AddReply({200, "", true});  // the version check never gets an answer
  const Child child = Spawn({QUIT_PROBE_PATH, server.Host()}, true);
  ASSERT_GT(child.pid, 0);
  std::string line;
  ASSERT_TRUE(ReadLine(child.out, line, milliseconds(20000)));
  ASSERT_EQ(line, "pending");
  const auto deadline = Clock::now() + milliseconds(10000);
  while (server.Paths().empty() && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_EQ(server.Paths().size(), 1u) << "the request reached the server";
  EXPECT_NE(MappedFiles(child.pid).find("libcurl"), std::string::npos)
      << "the request loaded the HTTP library";
  ExpectSavedAndEndedBy(child, SIGTERM, folder);
  ::close(child.out);
}

TEST(QuitSignal, ProgressShownOnTheResultsSurvivesAKill) {
  test_support::ScopedGameFolder folder;
  // A first start: the logos skipped, a name, the game started, and the race ended at once with the
  // race screen's Enter (first place, behind the developer switch); then the game waits on the results.
  const std::string script = WriteScript(folder,
                                         "2 key Space\n"
                                         "5 text Alex\n"
                                         "7 key Enter\n"
                                         "10 key Enter\n"
                                         "14 key Enter\n"
                                         "30 key Enter\n");
  const Child child = Spawn({KARTOVA_PATH, "--headless", "--frames", "2000000000", "--seed", "4", "--script",
                             script, "--data-home", folder.Path().string(), "--dev-enter-wins"},
                            false);
  ASSERT_GT(child.pid, 0);
  // The bonus is counted in on the results and saved there, with no exit confirmation.
  app::TProgressData saved;
  const auto deadline = Clock::now() + milliseconds(30000);
  while (Clock::now() < deadline) {
    saved = {};
    app::ParseProgress(folder.Read(app::kProgressFile), saved);
    if (saved.Score > 0) break;
    std::this_thread::sleep_for(milliseconds(20));
  }
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(saved.Score, 0) << "progress was saved on the results";
  EXPECT_GT(saved.UnlockStage, 0) << "the first stage is unlocked by the bonus";

  // The next start has it all.
  app::GameHarness next;
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().Race->Score, saved.Score);
  EXPECT_EQ(next.Form().Race->Catalogues.UnlockStage, saved.UnlockStage);
  EXPECT_EQ(next.Form().Race->Catalogues.TracksAvailable, saved.TracksAvailable);
  EXPECT_EQ(next.Form().PlayerName, "Alex");
}

}  // namespace
