/*
 * Writes requests to a sink as escaped lines and thins out repeated refusals. Write passes
 * successes straight on, but opens a window per address at its first refusal and only counts the
 * later ones. Summarise turns a window into one line, when Write meets an expired one or Flush
 * sweeps them. The sink is called with mutex_ held, so lines come one at a time and the sink must
 * not call back into the log.
 */
#include "server/RequestLog.h"

#include "server/ScorePages.h"

#include <cstdio>

namespace server {

namespace {

constexpr char kOthers[] = "-";

// Server errors (500 and up) count as refusals too and are summed up the same way.
bool IsRefusal(int status) {
  return status >= 400;
}

std::string StatusAndNote(const TLogEntry& entry) {
  std::string text = std::to_string(entry.Status);
  if (!entry.Note.empty()) text += " \"" + EscapeForLog(entry.Note) + "\"";
  return text;
}

}  // namespace

std::string EscapeForLog(std::string_view text, size_t maxLength) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (text.empty()) return "-";
  std::string out;
  out.reserve(std::min(text.size(), maxLength) + 8);
  // maxLength counts input bytes; the output can be four times as long, plus the dots.
  for (size_t i = 0; i < text.size() && i < maxLength; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7f || byte == '\\' || byte == '"') {
      out += "\\x";
      // The escape byte 0x1b gives 1 and b, so "\x1b". UTF-8 letters are escaped byte by byte.
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

std::string FormatLogLine(const TLogEntry& entry) {
  std::string line = TimestampText(entry.WallSeconds) + " " + EscapeForLog(entry.Address) + " " +
                     EscapeForLog(entry.Method) + " " + EscapeForLog(entry.Path) + " " +
                     EscapeForLog(entry.Kind) + " " + std::to_string(entry.Status);
  if (entry.Ms >= 0) {
    char took[32];
    std::snprintf(took, sizeof(took), " %.1fms", entry.Ms);
    line += took;
  }
  if (!entry.Note.empty()) line += " \"" + EscapeForLog(entry.Note) + "\"";
  return line;
}

TRequestLog::TRequestLog(TLogSink sink, int64_t summaryIntervalMs, size_t maxAddresses)
    : sink_(std::move(sink)), intervalMs_(summaryIntervalMs), maxAddresses_(maxAddresses) {}

void TRequestLog::Note(const std::string& line) {
  std::lock_guard lock(mutex_);
  sink_(line);
}

void TRequestLog::Summarise(const std::string& address, const TWindow& window) {
  // The first refusal was already written in full, so a window without further ones needs no line.
  if (window.Suppressed == 0) return;
  const std::string who = address == kOthers ? "other addresses" : EscapeForLog(address);
  sink_(TimestampText(window.WallSeconds) + " " + who + " refused " + std::to_string(window.Suppressed) +
        " more time" + (window.Suppressed == 1 ? "" : "s") + " in " + std::to_string(intervalMs_ / 1000) +
        " s (last: " + window.Last + ")");
}

void TRequestLog::Write(const TLogEntry& entry, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  if (!IsRefusal(entry.Status)) {
    sink_(FormatLogLine(entry));
    return;
  }
  auto it = windows_.find(entry.Address);
  // An expired window is summed up first, then this refusal opens a new one and is written in
  // full.
  if (it != windows_.end() && nowMs - it->second.StartMs >= intervalMs_) {
    Summarise(it->first, it->second);
    windows_.erase(it);
    it = windows_.end();
  }
  if (it == windows_.end()) {
    if (windows_.size() < maxAddresses_) {
      // The count starts at 0 because this refusal gets its own line.
      windows_.emplace(entry.Address, TWindow{nowMs, 0, entry.WallSeconds, {}});
      sink_(FormatLogLine(entry));
      return;
    }
    // A table full of refused addresses is an attack from many: count, do not write each.
    if (others_.StartMs == 0) others_.StartMs = nowMs;
    ++others_.Suppressed;
    others_.WallSeconds = entry.WallSeconds;
    others_.Last = StatusAndNote(entry);
    return;
  }
  ++it->second.Suppressed;
  it->second.WallSeconds = entry.WallSeconds;
  it->second.Last = StatusAndNote(entry);
}

void TRequestLog::Flush(int64_t nowMs, bool everything) {
  std::lock_guard lock(mutex_);
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (everything || nowMs - it->second.StartMs >= intervalMs_) {
      Summarise(it->first, it->second);
      it = windows_.erase(it);
    } else {
      ++it;
    }
  }
  if (others_.Suppressed > 0 && (everything || nowMs - others_.StartMs >= intervalMs_)) {
    Summarise(kOthers, others_);
    // Back to a StartMs of 0, which lets the next overflow start a new interval.
    others_ = TWindow{};
  }
}

}  // namespace server
