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
        entries_.push_back({nextId_, owner.LifeToken(), true, false, std::move(handler)});
        return nextId_++;
    }
    // The handler lives as long as the event, or until unsubscribed.
    Id Subscribe(Handler handler) {
        entries_.push_back({nextId_, {}, false, false, std::move(handler)});
        return nextId_++;
    }
    void Unsubscribe(Id id) {
        for (Entry& e : entries_) {
            if (e.id == id) {
                e.removed = true;
                anyRemoved_ = true;
            }
        }
        Compact();
    }

    bool HasHandlers() const {
        for (const Entry& e : entries_) {
            if (e.Live()) {
                return true;
            }
        }
        return false;
    }
    size_t HandlerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_) {
            n += e.Live() ? 1 : 0;
        }
        return n;
    }

    void Raise(Args... args) {
        const size_t count = entries_.size();
        if (count == 0) {
            return;  // a health bar's change, heard by nobody, on every hit of a crowd
        }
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
            Entry& e = entries_[i];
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
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        anyRemoved_ = false;
    }

    std::deque<Entry> entries_;
    Id nextId_ = 1;
    int raising_ = 0;
    bool anyRemoved_ = false;  // an entry waits to be erased
};

}  // namespace dg
