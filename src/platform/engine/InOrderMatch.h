#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace dg {

// Finds last frame's entry for each object of a scene walk. The scene lists its objects in the
// same order from one frame to the next, so the entry is nearly always the one after the last
// found; only after a change is the list indexed by key. keyOf gives an entry's key, null
// for one whose object is gone (it is never found).
template <class Entry, class Key, class KeyOf>
class InOrderMatch {
  public:
    explicit InOrderMatch(KeyOf keyOf) : keyOf_(keyOf) {}

    // Before a new walk over the same list.
    void Restart() {
        cursor_ = 0;
        indexed_ = false;
    }

    Entry* Find(std::vector<Entry>& last, const Key* key) {
        if (cursor_ < last.size() && keyOf_(last[cursor_]) == key) {
            return &last[cursor_++];
        }
        if (!indexed_) {
            at_.clear();
            for (size_t i = 0; i < last.size(); ++i) {
                if (const Key* k = keyOf_(last[i])) {
                    at_.emplace(k, i);
                }
            }
            indexed_ = true;
        }
        const auto found = at_.find(key);
        if (found == at_.end()) {
            return nullptr;
        }
        cursor_ = found->second + 1;
        return &last[found->second];
    }

  private:
    KeyOf keyOf_;
    size_t cursor_ = 0;
    bool indexed_ = false;
    std::unordered_map<const Key*, size_t> at_;
};

}  // namespace dg
