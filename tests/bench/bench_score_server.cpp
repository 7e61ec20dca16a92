// Load on the real kartova-scores program over loopback, on both stores: many clients at once, each
// submission with a version check of its own, as the game sends them; first quiet, then while an
// attack goes on beside them: 1,000 connections that say nothing or send their head a byte a second
// (kept open, reopened when the server closes them) and one client flooding heads. Prints requests per
// second, p50 and p99, and the server's peak memory, the two runs side by side, and checks that every
// submission was stored exactly once.
//
//   build/bench/bench_score_server [--clients 32] [--submissions 5000] [--attackers 1000]
//   scripts/bench-scores.sh        (the same beside a throw-away PostgreSQL cluster)

#include "tests/scoresupport/RawClient.h"
#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"

#include "protocol/ScoreProtocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using test_support::TRawClient;
using test_support::TStoreKind;

constexpr char kKey = 'K';
// The attackers' addresses hold 50 connections each, under the server's 64 per address.
constexpr int kAttackersPerAddress = 50;
constexpr auto kDripInterval = 1s;
constexpr size_t kFloodPerRequest = 1000 * 1000;
// The goal under attack, against the quiet run.
constexpr double kThroughputShare = 0.8;
constexpr double kP99LimitMs = 100;

struct TRun {
  int Clients = 32;
  int Submissions = 5000;
  int Attackers = 1000;
  bool ConnectionPerRequest = false;
  bool Attack = false;
};

struct TResult {
  double Seconds = 0;
  int Accepted = 0;
  int Failed = 0;
  int64_t Stored = 0;
  int64_t Doubled = 0;
  int64_t PeakKb = 0;
  double ServerCpu = 0;      // processor seconds the server used during the clients' run
  double BenchCpu = 0;       // and this program: the clients and, when attacking, the attacker
  double AttackersOpen = 0;  // on average while the clients ran
  int64_t Floods = 0;
  std::vector<double> LatenciesMs;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// The attack: silent and slow connections kept open, and a head flood, until Stop().
class TAttack {
 public:
  TAttack(int port, int connections) : port_(port) {
    for (int i = 0; i < connections; ++i) slots_.push_back({nullptr, i % 2 == 1});
    keeper_ = std::thread([this] { Keep(); });
    flooder_ = std::thread([this] { Flood(); });
  }
  ~TAttack() { Stop(); }
  void Stop() {
    running_ = false;
    if (keeper_.joinable()) keeper_.join();
    if (flooder_.joinable()) flooder_.join();
  }
  int Open() const { return open_; }
  int64_t Floods() const { return floods_; }

 private:
  struct TSlot {
    std::unique_ptr<TRawClient> Client;
    bool Slow = false;
  };

  std::string Source(size_t slot) const {
    return "127.0.2." + std::to_string(1 + slot / kAttackersPerAddress);
  }

  // Opens what is closed; a byte a second to the slow ones. One poll over all of them, so that the
  // attacker's own bookkeeping takes little of the machine.
  void Keep() {
    auto nextDrip = Clock::now();
    std::vector<pollfd> polled(slots_.size());
    while (running_) {
      const bool drip = Clock::now() >= nextDrip;
      if (drip) nextDrip += kDripInterval;
      for (size_t i = 0; i < slots_.size(); ++i) {
        polled[i] = {slots_[i].Client != nullptr ? slots_[i].Client->Fd() : -1, POLLIN, 0};
      }
      ::poll(polled.data(), polled.size(), 0);
      int open = 0;
      for (size_t i = 0; i < slots_.size(); ++i) {
        TSlot& slot = slots_[i];
        // Anything from the server is its refusal or its close.
        if (slot.Client != nullptr && (polled[i].fd < 0 || polled[i].revents != 0)) slot.Client.reset();
        if (slot.Client == nullptr) {
          slot.Client = std::make_unique<TRawClient>(port_, Source(i));
          if (slot.Client->Connected() && slot.Slow)
            slot.Client->Send("GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        } else if (drip && slot.Slow) {
          slot.Client->Send("s");
        }
        if (slot.Client->Connected()) ++open;
      }
      open_ = open;
      std::this_thread::sleep_for(50ms);
    }
    slots_.clear();
  }

  // Head after head of small fields, each until the server refuses it.
  void Flood() {
    const std::string filler = [] {
      std::string f;
      for (int i = 0; i < 512; ++i) f += "X-Flood: aaaaaaaa\r\n";
      return f;
    }();
    while (running_) {
      TRawClient client(port_, "127.0.3.1");
      if (!client.Connected() || !client.Send("GET / HTTP/1.1\r\nHost: x\r\n")) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      client.Flood(filler, kFloodPerRequest);
      client.ReadAll(2s);
      ++floods_;
    }
  }

  const int port_;
  std::vector<TSlot> slots_;
  std::atomic<bool> running_{true};
  std::atomic<int> open_{0};
  std::atomic<int64_t> floods_{0};
  std::thread keeper_;
  std::thread flooder_;
};

double OwnProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool RunLoad(TStoreKind kind, const TRun& run, TResult& result) {
  test_support::TTestStore store(kind);
  if (!store.Ready()) {
    std::printf("%-9s skipped: %s\n", test_support::StoreName(kind), store.Problem().c_str());
    return !test_support::TTestStore::PostgresRequired();
  }
  test_support::TScoreServerProcess server(
      {"--db", store.Database(), "--key", "K", "--rate", "0", "--threads", std::to_string(run.Clients)});
  if (server.Port() <= 0) {
    std::printf("the server did not start\n");
    return false;
  }
  const int port = server.Port();
  std::unique_ptr<TAttack> attack;
  if (run.Attack) {
    attack = std::make_unique<TAttack>(port, run.Attackers);
    // Let the attackers take their connections before the players come.
    const auto deadline = Clock::now() + 10s;
    while (attack->Open() < run.Attackers && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  }

  std::atomic<int> next{0};
  std::atomic<int> accepted{0};
  std::atomic<int> failed{0};
  std::atomic<bool> clientsDone{false};
  std::vector<std::vector<double>> latencies(static_cast<size_t>(run.Clients));
  const std::string path = std::string(protocol::kScoreServerPath) + "?";
  double openSum = 0;
  int openSamples = 0;
  std::thread sampler([&] {
    while (!clientsDone) {
      if (attack) {
        openSum += attack->Open();
        ++openSamples;
      }
      std::this_thread::sleep_for(100ms);
    }
  });
  const auto start = Clock::now();
  const double serverCpuBefore = server.ProcessorSeconds();
  const double benchCpuBefore = OwnProcessorSeconds();
  std::vector<std::thread> clients;
  for (int c = 0; c < run.Clients; ++c) {
    clients.emplace_back([&, c] {
      auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
      client->set_url_encode(false);
      client->set_keep_alive(!run.ConnectionPerRequest);
      auto timed = [&](const std::string& query) {
        const auto t0 = Clock::now();
        auto answer = client->Get(path + query);
        latencies[static_cast<size_t>(c)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        return answer;
      };
      for (int i = next++; i < run.Submissions; i = next++) {
        const auto version = timed(protocol::VersionCheckQuery());
        if (!version || version->status != 200) {
          ++failed;
          continue;
        }
        const std::string token = protocol::ServerTokenFromAnswer(version->body);
        const auto sent = timed(protocol::SubmissionQuery(
            protocol::EncodeScorePayload({"C" + std::to_string(c), i, kKey, token, "bench"})));
        if (sent && sent->status == 200) {
          ++accepted;
        } else {
          ++failed;
        }
      }
    });
  }
  for (std::thread& t : clients) t.join();
  result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.ServerCpu = server.ProcessorSeconds() - serverCpuBefore;
  result.BenchCpu = OwnProcessorSeconds() - benchCpuBefore;
  clientsDone = true;
  sampler.join();
  result.PeakKb = server.PeakMemoryKb();
  if (attack) {
    result.Floods = attack->Floods();
    attack->Stop();
  }
  result.AttackersOpen = openSamples > 0 ? openSum / openSamples : 0;
  server.Terminate();

  result.Accepted = accepted;
  result.Failed = failed;
  result.Stored = std::stoll(store.Query("SELECT COUNT(*) FROM scores"));
  result.Doubled = std::stoll(store.Query(
      "SELECT COUNT(*) FROM (SELECT score FROM scores GROUP BY score HAVING COUNT(*) > 1) AS doubled"));
  for (auto& l : latencies) result.LatenciesMs.insert(result.LatenciesMs.end(), l.begin(), l.end());
  return true;
}

// Room for the attackers' sockets and the server's: both ends are in this machine's file table.
void RaiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TRun run;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--clients") run.Clients = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--submissions") run.Submissions = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--attackers") run.Attackers = std::max(0, std::atoi(argv[i + 1]));
  }
  RaiseOpenFilesLimit();
  std::printf(
      "score server on loopback: %d clients, %d submissions, each after its own version check;\n"
      "attack: %d silent or slow connections kept open and one client flooding heads\n",
      run.Clients, run.Submissions, run.Attackers);
  std::printf("%-9s %-16s %-7s %8s %11s %8s %8s %8s %9s  %s\n", "store", "connections", "run", "seconds",
              "requests/s", "p50 ms", "p99 ms", "peak MB", "attackers", "check");
  bool allGood = true;
  bool goalMet = true;
  for (TStoreKind kind : {TStoreKind::Sqlite, TStoreKind::Postgres}) {
    for (bool perRequest : {false, true}) {
      run.ConnectionPerRequest = perRequest;
      double quietRate = 0;
      for (bool attacked : {false, true}) {
        run.Attack = attacked;
        TResult result;
        if (!RunLoad(kind, run, result)) {
          allGood = false;
          break;
        }
        if (result.Seconds == 0) break;  // skipped
        const bool exact = result.Accepted == run.Submissions && result.Failed == 0 &&
                           result.Stored == run.Submissions && result.Doubled == 0;
        allGood = allGood && exact;
        const double rate = static_cast<double>(result.LatenciesMs.size()) / result.Seconds;
        const double p50 = Percentile(result.LatenciesMs, 0.50);
        const double p99 = Percentile(result.LatenciesMs, 0.99);
        char check[128];
        std::snprintf(check, sizeof(check),
                      exact ? "all %lld stored once" : "LOST OR DOUBLED: %lld stored, %d failed",
                      static_cast<long long>(result.Stored), result.Failed);
        std::string verdict;
        if (attacked && quietRate > 0) {
          const double share = rate / quietRate;
          const bool met = share >= kThroughputShare && p99 < kP99LimitMs;
          goalMet = goalMet && met;
          char text[96];
          std::snprintf(text, sizeof(text), "; %.0f %% of quiet, %s", 100 * share,
                        met ? "goal met" : "GOAL MISSED (80 %, p99 < 100 ms)");
          verdict = text;
        } else {
          quietRate = rate;
        }
        char attackers[32] = "-";
        if (attacked) std::snprintf(attackers, sizeof(attackers), "%.0f", result.AttackersOpen);
        std::printf("%-9s %-16s %-7s %8.2f %11.0f %8.2f %8.2f %8.1f %9s  %s%s\n",
                    test_support::StoreName(kind), perRequest ? "one per request" : "kept alive",
                    attacked ? "attack" : "quiet", result.Seconds, rate, p50, p99,
                    static_cast<double>(result.PeakKb) / 1024, attackers, check, verdict.c_str());
        std::printf("%-9s %-16s %-7s processor seconds: server %.2f, clients%s %.2f (2 cores: %.2f in all)\n",
                    "", "", "", result.ServerCpu, attacked ? " and attacker" : "", result.BenchCpu,
                    2 * result.Seconds);
        if (attacked)
          std::printf("%-9s %-16s %-7s heads flooded and refused: %lld\n", "", "", "",
                      static_cast<long long>(result.Floods));
        std::fflush(stdout);
      }
    }
  }
  std::printf("%s\n", goalMet ? "under attack: throughput and p99 within the goal in every run"
                              : "under attack: the goal was missed in at least one run");
  return allGood ? 0 : 1;
}
