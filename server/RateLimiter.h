#pragma once
// Requests allowed to each client address: a bucket of burst requests per address that refills at
// rate per second. Thread-safe. The table of addresses stays bounded: when it is full, addresses whose
// bucket has refilled completely are forgotten first.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class TRateLimiter {
 public:
  // A rate of 0 or less allows everything.
  TRateLimiter(double perSecond, int burst, size_t maxAddresses = kDefaultMaxAddresses);

  // Takes one request from address's bucket at nowMs (any steady clock, in milliseconds). False when
  // the bucket is empty.
  bool Allow(const std::string& address, int64_t nowMs);
  // True when address's bucket has no request left at nowMs; takes nothing.
  bool Exhausted(const std::string& address, int64_t nowMs) const;
  size_t TrackedAddresses() const;

  static constexpr size_t kDefaultMaxAddresses = 100000;

 private:
  struct TBucket {
    double Tokens = 0;
    int64_t LastMs = 0;
  };

  double Refilled(const TBucket& bucket, int64_t nowMs) const;
  void MakeRoom(int64_t nowMs);

  const double perMs_;
  const double burst_;
  const size_t maxAddresses_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, TBucket> buckets_;
};

}  // namespace server
