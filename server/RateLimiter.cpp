/*
 * Limits requests with one token bucket per address. Allow refills a bucket from the time elapsed
 * and spends a token; Exhausted makes the same calculation without changing anything. A rate of
 * zero or less turns the limit off. MakeRoom and Refilled rely on their caller holding the mutex.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

namespace {
constexpr double kMsPerSecond = 1000.0;
}

TRateLimiter::TRateLimiter(double perSecond, int burst, size_t maxAddresses)
    : perMs_(perSecond / kMsPerSecond),
      burst_(std::max(1, burst)),
      maxAddresses_(std::max<size_t>(1, maxAddresses)) {}

double TRateLimiter::Refilled(const TBucket& bucket, int64_t nowMs) const {
  const int64_t elapsed = std::max<int64_t>(0, nowMs - bucket.LastMs);
  return std::min(burst_, bucket.Tokens + static_cast<double>(elapsed) * perMs_);
}

void TRateLimiter::MakeRoom(int64_t nowMs) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    // A full bucket behaves just like a new one, so dropping it changes no later answer.
    it = Refilled(it->second, nowMs) >= burst_ ? buckets_.erase(it) : std::next(it);
  }
  // Every address is busy: start afresh rather than grow without bound or lock everybody out.
  if (buckets_.size() >= maxAddresses_) buckets_.clear();
}

bool TRateLimiter::Allow(const std::string& address, int64_t nowMs) {
  if (perMs_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) MakeRoom(nowMs);
    it = buckets_.emplace(address, TBucket{burst_, nowMs}).first;
  }
  TBucket& bucket = it->second;
  bucket.Tokens = Refilled(bucket, nowMs);
  // Kept from moving back, or a clock that stepped back would credit the same interval twice.
  bucket.LastMs = std::max(bucket.LastMs, nowMs);
  if (bucket.Tokens < 1) return false;
  bucket.Tokens -= 1;
  return true;
}

bool TRateLimiter::Exhausted(const std::string& address, int64_t nowMs) const {
  if (perMs_ <= 0) return false;
  std::lock_guard lock(mutex_);
  const auto it = buckets_.find(address);
  return it != buckets_.end() && Refilled(it->second, nowMs) < 1;
}

size_t TRateLimiter::TrackedAddresses() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

}  // namespace server
