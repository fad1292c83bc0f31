#pragma once

#include <cstddef>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace dg::cloud {

// Token hashes of the accounts a server has seen lately. An account's hash never changes, so a
// copy stays true however many servers share the database; it spares each upload one database
// round trip. Bounded: when full it starts over. Safe to use from many threads.
class TokenHashCache {
  public:
    explicit TokenHashCache(size_t capacity = 100000) : capacity_(capacity) {}

    std::optional<std::string> Find(const std::string& userId) const;
    void Remember(const std::string& userId, const std::string& tokenHash);

  private:
    const size_t capacity_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::string> hashes_;
};

}  // namespace dg::cloud
