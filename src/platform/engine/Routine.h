#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>
#include "platform/engine/Coroutine.h"

namespace dg {

class Component;
class Log;
struct Time;
class RoutineScheduler;

// A timed sequence written as a C++20 coroutine. It runs at once up to its first co_await and
// is resumed by the world's frame loop afterwards:
//   co_await Wait(s)          s seconds of game time (stands still while timeScale is 0)
//   co_await WaitRealtime(s)  s real seconds
//   co_await NextFrame()      the next frame
//   co_await OtherRoutine()   runs the other routine to its end first
// Member-function routines capture `this`; their owner stops them before it is freed.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        coro::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(
                coro::coroutine_handle<promise_type> h) noexcept {
                if (auto next = h.promise().continuation) {
                    return next;
                }
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a part of the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().scheduler = parent.promise().scheduler;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) {
                std::rethrow_exception(child.promise().error);
            }
        }
    };
    Awaiter operator co_await() const& noexcept { return {handle_}; }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

enum class WaitKind { Scaled, Realtime, Frame };

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) {
    return {WaitKind::Scaled, seconds};
}
inline WaitAwaiter WaitRealtime(double seconds) {
    return {WaitKind::Realtime, seconds};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::Frame, 0.0};
}

// Stops its routine when asked; harmless once the routine has ended.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

  private:
    uint64_t id_ = 0;
};

// Resumes the world's routines in the order they were started.
class RoutineScheduler {
  public:
    // A timed wait ends this early, so that the frames' rounding never costs it a frame.
    static constexpr double kWakeSlack = 1e-9;

    RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Called once per frame, after the updates.
    void Tick();

    // Used by the awaiters of the running routine.
    void Suspend(coro::coroutine_handle<> leaf, WaitKind kind, double seconds);

  private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle root;
        coro::coroutine_handle<> leaf;
        WaitKind kind;
        double wakeAt;
        int64_t suspendFrame;
        bool stopped;
        bool executing = false;
    };
    void Resume(size_t index);
    void Finish(Entry& e);
    void Compact();
    void CompactWhenWorth();

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    size_t compactedSize_ = 0;
    bool leftEntries_ = false;  // some entry is stopped with its frame freed, for Compact
    uint64_t nextId_ = 1;
    size_t running_ = kNone;
    int ticking_ = 0;
    static constexpr size_t kNone = static_cast<size_t>(-1);
};

}  // namespace dg
