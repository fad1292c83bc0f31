#include "cloud/TokenHashCache.h"

#include <mutex>

namespace dg::cloud {

std::optional<std::string> TokenHashCache::Find(const std::string& userId) const {
    const std::shared_lock lock(mutex_);
    const auto it = hashes_.find(userId);
    if (it == hashes_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void TokenHashCache::Remember(const std::string& userId, const std::string& tokenHash) {
    {
        // Nearly every call finds the hash already there: readers need not queue behind it.
        const std::shared_lock lock(mutex_);
        const auto it = hashes_.find(userId);
        if (it != hashes_.end() && it->second == tokenHash) {
            return;
        }
    }
    const std::unique_lock lock(mutex_);
    if (hashes_.size() >= capacity_ && !hashes_.contains(userId)) {
        // Starting over costs one lookup per active player; keeping an eviction order would
        // cost every request.
        hashes_.clear();
    }
    hashes_.insert_or_assign(userId, tokenHash);
}

}  // namespace dg::cloud
