#include "cloud/SignupLimiter.h"

#include <algorithm>
#include <cmath>

namespace dg::cloud {
namespace {

// A bucket that has refilled completely says nothing a new one would not, so the table is
// swept when it grows: every bucket is full again a minute after its last sign-up, which bounds
// the table by the addresses seen in about a minute. The next sweep waits until the table has
// doubled, so a flood of new addresses costs amortised constant time each.
constexpr size_t kFirstSweepAt = 4096;

}  // namespace

double SignupLimiter::Refill(Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens =
        std::min<double>(perMinute_, bucket.tokens + std::max(0.0, seconds) * perMinute_ / 60.0);
    bucket.updated = now;
    return bucket.tokens;
}

void SignupLimiter::ForgetFullBuckets(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (Refill(it->second, now) >= perMinute_) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
    sweepAt_ = std::max(kFirstSweepAt, buckets_.size() * 2);
}

bool SignupLimiter::Allow(const std::string& address, Clock::time_point now) {
    if (perMinute_ <= 0) {
        return true;
    }
    const std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= sweepAt_) {
            ForgetFullBuckets(now);
        }
        it = buckets_.emplace(address, Bucket{static_cast<double>(perMinute_), now}).first;
    }
    if (Refill(it->second, now) < 1.0) {
        return false;
    }
    it->second.tokens -= 1.0;
    return true;
}

int SignupLimiter::RetryAfterSeconds(const std::string& address, Clock::time_point now) {
    if (perMinute_ <= 0) {
        return 1;
    }
    const std::lock_guard lock(mutex_);
    const auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        return 1;
    }
    const double missing = 1.0 - Refill(it->second, now);
    return std::max(1, static_cast<int>(std::ceil(missing * 60.0 / perMinute_)));
}

size_t SignupLimiter::TrackedAddresses() {
    const std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace dg::cloud
