#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Object.h"

namespace dg {

// An ordered multicast list (the Observer pattern). Raise calls every handler in subscription
// order, synchronously; handlers added during a raise are called from the next raise on, and a
// handler whose owner has been destroyed is skipped.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The handler lives as long as its owner.
    Id Subscribe(const Object& owner, Handler handler) {
        Entries().push_back({nextId_, owner.LifeToken(), true, false, std::move(handler)});
        return nextId_++;
    }
    // The handler lives as long as the event, or until unsubscribed.
    Id Subscribe(Handler handler) {
        Entries().push_back({nextId_, {}, false, false, std::move(handler)});
        return nextId_++;
    }
    void Unsubscribe(Id id) {
        if (!entries_) {
            return;
        }
        for (Entry& e : *entries_) {
            if (e.id == id) {
                e.removed = true;
                anyRemoved_ = true;
            }
        }
        Compact();
    }

    bool HasHandlers() const {
        if (!entries_) {
            return false;
        }
        for (const Entry& e : *entries_) {
            if (e.Live()) {
                return true;
            }
        }
        return false;
    }
    size_t HandlerCount() const {
        size_t n = 0;
        if (!entries_) {
            return n;
        }
        for (const Entry& e : *entries_) {
            n += e.Live() ? 1 : 0;
        }
        return n;
    }

    void Raise(Args... args) {
        if (!entries_ || entries_->empty()) {
            return;  // a health bar's change, heard by nobody, on every hit of a crowd
        }
        std::deque<Entry>& entries = *entries_;
        const size_t count = entries.size();
        ++raising_;
        struct Guard {
            Event& event;
            ~Guard() {
                --event.raising_;
                event.Compact();
            }
        } guard{*this};
        // A deque keeps references valid while a handler subscribes more handlers.
        for (size_t i = 0; i < count; ++i) {
            Entry& e = entries[i];
            if (e.removed) {
                continue;
            }
            if (e.owned && e.owner.expired()) {
                e.removed = true;
                anyRemoved_ = true;
                continue;
            }
            e.handler(args...);
        }
    }

  private:
    struct Entry {
        Id id;
        std::weak_ptr<const void> owner;
        bool owned;
        bool removed;
        Handler handler;
        bool Live() const { return !removed && (!owned || !owner.expired()); }
    };

    void Compact() {
        if (raising_ > 0 || !anyRemoved_) {
            return;
        }
        std::erase_if(*entries_, [](const Entry& e) { return e.removed; });
        anyRemoved_ = false;
    }

    std::deque<Entry>& Entries() {
        if (!entries_) {
            entries_ = std::make_unique<std::deque<Entry>>();
        }
        return *entries_;
    }

    // Made at the first subscription: most events of a scene are never heard (every health
    // bar of a crowd has one), and an empty deque still takes a block of the heap.
    std::unique_ptr<std::deque<Entry>> entries_;
    Id nextId_ = 1;
    int raising_ = 0;
    bool anyRemoved_ = false;  // an entry waits to be erased
};

}  // namespace dg
