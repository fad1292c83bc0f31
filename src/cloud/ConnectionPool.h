/*
 * Lends out a bounded set of objects, with one mutex guarding both the idle list and the count of
 * open slots. Acquire hands out an idle item or claims a slot and builds a new one; the Lease it
 * returns gives the item, or the emptied slot, back when destroyed. A Lease holds a plain pointer
 * to its pool, so the pool must outlive it.
 */
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace dg::cloud {

// Object Pool of database connections: at most `capacity` exist, each used by one thread at a
// time, opened on first demand. A connection found broken is discarded, and the next demand
// opens a fresh one.
template <class T>
class ConnectionPool {
  public:
    using Factory = std::function<std::unique_ptr<T>()>;

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<T> item)
            : pool_(&pool), item_(std::move(item)) {}
        // The moved-from lease loses its pool pointer, so its destructor gives nothing back.
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)), item_(std::move(other.item_)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_) {
                pool_->Return(std::move(item_));
            }
        }

        T& operator*() const { return *item_; }
        T* operator->() const { return item_.get(); }
        // The null item makes the destructor free the slot; the lease must not be dereferenced
        // afterwards.
        void Discard() { item_.reset(); }

      private:
        ConnectionPool* pool_;
        std::unique_ptr<T> item_;
    };

    // A capacity of 0 becomes 1, since Acquire would otherwise wait forever.
    ConnectionPool(size_t capacity, Factory factory)
        : capacity_(capacity == 0 ? 1 : capacity), factory_(std::move(factory)) {}

    Lease Acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
        if (!idle_.empty()) {
            std::unique_ptr<T> item = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(item));
        }
        // Claimed before unlocking, so threads opening at once cannot exceed the capacity while
        // the factory runs outside the lock.
        ++open_;
        lock.unlock();
        try {
            return Lease(*this, factory_());
        } catch (...) {
            // Frees the claimed slot and wakes a waiter; otherwise each failed open would shrink
            // the pool for good.
            Return(nullptr);
            throw;
        }
    }

  private:
    void Return(std::unique_ptr<T> item) {
        {
            const std::lock_guard lock(mutex_);
            if (item) {
                idle_.push_back(std::move(item));
            } else {
                --open_;
            }
        }
        available_.notify_one();
    }

    const size_t capacity_;
    const Factory factory_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<T>> idle_;
    size_t open_ = 0;
};

}  // namespace dg::cloud
