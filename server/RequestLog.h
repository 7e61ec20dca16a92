#pragma once
// The server's log: one line per request, every field escaped so that a client cannot write a line
// of its own or a terminal control sequence into it, and refusals summed up per address: the first
// refusal of an address in an interval is written in full, the rest of that interval as one line
// with a count. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

using TLogSink = std::function<void(const std::string& line)>;

struct TLogEntry {
  int64_t WallSeconds = 0;  // since 1970, UTC
  std::string Address;
  std::string Method;
  std::string Path;
  std::string Kind = "-";  // the score request's kind ("version", "hs", "show"), or "-"
  int Status = 0;
  double Ms = -1;  // time taken; negative: not measured
  std::string Note;
};

inline constexpr size_t kMaxLoggedField = 200;

// The text with every byte outside printable ASCII, the backslash and the double quote written as
// \xHH, cut to at most maxLength bytes of input (then "..." follows). Empty text becomes "-".
std::string EscapeForLog(std::string_view text, size_t maxLength = kMaxLoggedField);

// "2023-11-14T22:13:20Z 192.0.2.7 GET /cgi/version.pl hs 403 0.4ms "reason"".
std::string FormatLogLine(const TLogEntry& entry);

class TRequestLog {
 public:
  TRequestLog(TLogSink sink, int64_t summaryIntervalMs = kDefaultSummaryIntervalMs,
              size_t maxAddresses = kDefaultMaxAddresses);

  // nowMs: any steady clock in milliseconds.
  void Write(const TLogEntry& entry, int64_t nowMs);
  // Writes the summary of every address whose interval has ended (all of them when everything).
  void Flush(int64_t nowMs, bool everything = false);
  // A line of the server's own (start, stop, trouble), written as it is.
  void Note(const std::string& line);

  static constexpr int64_t kDefaultSummaryIntervalMs = 10000;
  static constexpr size_t kDefaultMaxAddresses = 10000;

 private:
  struct TWindow {
    int64_t StartMs = 0;
    int64_t Suppressed = 0;
    int64_t WallSeconds = 0;
    std::string Last;  // status and reason of the last refusal counted
  };

  void Summarise(const std::string& address, const TWindow& window);

  TLogSink sink_;
  const int64_t intervalMs_;
  const size_t maxAddresses_;
  std::mutex mutex_;
  std::map<std::string, TWindow> windows_;
  // Refusals of addresses that found the table full: summed up under "-".
  TWindow others_;
};

}  // namespace server
