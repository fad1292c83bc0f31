#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace dg::cloud {

// A token bucket per client address: up to `perMinute` sign-ups at once, refilled evenly over a
// minute. Zero turns the limit off. Safe to call from many threads.
class SignupLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SignupLimiter(int perMinute) : perMinute_(perMinute) {}

    // Takes one sign-up from the address's bucket; false when it is empty.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());
    // Seconds until the address may sign up again (at least 1).
    int RetryAfterSeconds(const std::string& address, Clock::time_point now = Clock::now());
    size_t TrackedAddresses();

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    double Refill(Bucket& bucket, Clock::time_point now) const;
    void ForgetFullBuckets(Clock::time_point now);

    const int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    size_t sweepAt_ = 4096;
};

}  // namespace dg::cloud
