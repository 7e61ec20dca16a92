// Load on the score server over loopback, on both stores: many clients at once, each submission with a
// version check of its own, as the game sends them. Prints requests per second and checks that every
// submission was stored exactly once.
//
//   build/bench/bench_score_server [--clients 32] [--submissions 5000]
//   scripts/bench-scores.sh        (the same beside a throw-away PostgreSQL cluster)

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "protocol/ScoreProtocol.h"
#include "server/ScoreServer.h"
#include "server/ScoreStore.h"
#include "tests/scoresupport/TestStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::TStoreKind;

constexpr char kKey = 'K';

struct TRun {
  int Clients = 32;
  int Submissions = 5000;
  bool ConnectionPerRequest = false;
};

struct TResult {
  double Seconds = 0;
  int Accepted = 0;
  int Failed = 0;
  int64_t Stored = 0;
  int64_t Doubled = 0;
  std::vector<double> LatenciesMs;
};

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

bool RunLoad(TStoreKind kind, const TRun& run, TResult& result) {
  test_support::TTestStore store(kind);
  if (!store.Ready()) {
    std::printf("%-10s skipped: %s\n", test_support::StoreName(kind), store.Problem().c_str());
    return !test_support::TTestStore::PostgresRequired();
  }
  server::TServerOptions options;
  options.ListenPort = 0;
  options.KeyMarker = kKey;
  options.RatePerSecond = 0;
  options.Threads = run.Clients;
  options.MaxScore = protocol::kMaxScore;
  server::TScoreServer scores(options, server::OpenScoreStore(store.Database(), options.Threads),
                              [](const std::string&) {});
  const int port = scores.Bind();
  if (port <= 0) {
    std::printf("cannot listen\n");
    return false;
  }
  std::thread serving([&] { scores.Run(); });

  std::atomic<int> next{0};
  std::atomic<int> accepted{0};
  std::atomic<int> failed{0};
  std::vector<std::vector<double>> latencies(static_cast<size_t>(run.Clients));
  const std::string path = std::string(protocol::kScoreServerPath) + "?";
  const auto start = Clock::now();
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
  scores.Stop();
  serving.join();

  result.Accepted = accepted;
  result.Failed = failed;
  result.Stored = std::stoll(store.Query("SELECT COUNT(*) FROM scores"));
  result.Doubled = std::stoll(store.Query(
      "SELECT COUNT(*) FROM (SELECT score FROM scores GROUP BY score HAVING COUNT(*) > 1) AS doubled"));
  for (auto& l : latencies) result.LatenciesMs.insert(result.LatenciesMs.end(), l.begin(), l.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TRun run;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--clients") run.Clients = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--submissions") run.Submissions = std::max(1, std::atoi(argv[i + 1]));
  }
  std::printf("score server on loopback: %d clients, %d submissions, each after its own version check\n",
              run.Clients, run.Submissions);
  std::printf("%-10s %-22s %9s %12s %9s %9s  %s\n", "store", "connections", "seconds", "requests/s", "p50 ms",
              "p99 ms", "check");
  bool allGood = true;
  for (TStoreKind kind : {TStoreKind::Sqlite, TStoreKind::Postgres}) {
    for (bool perRequest : {false, true}) {
      run.ConnectionPerRequest = perRequest;
      TResult result;
      if (!RunLoad(kind, run, result)) {
        allGood = false;
        break;
      }
      if (result.Seconds == 0) break;  // skipped
      const bool exact = result.Accepted == run.Submissions && result.Failed == 0 &&
                         result.Stored == run.Submissions && result.Doubled == 0;
      allGood = allGood && exact;
      const double requests = static_cast<double>(result.LatenciesMs.size());
      const double p50 = Percentile(result.LatenciesMs, 0.50);
      const double p99 = Percentile(result.LatenciesMs, 0.99);
      char check[96];
      std::snprintf(check, sizeof(check),
                    exact ? "all %lld stored once" : "LOST OR DOUBLED: %lld stored, %d failed",
                    static_cast<long long>(result.Stored), result.Failed);
      std::printf("%-10s %-22s %9.2f %12.0f %9.2f %9.2f  %s\n", test_support::StoreName(kind),
                  perRequest ? "one per request" : "kept alive", result.Seconds, requests / result.Seconds,
                  p50, p99, check);
    }
  }
  return allGood ? 0 : 1;
}
