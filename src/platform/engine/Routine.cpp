#include "platform/engine/Routine.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace dg {

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    // The handle may belong to a routine awaited by another one. Its scheduler pointer was copied
    // from the parent when it was awaited, so the wait still reaches the right scheduler.
    h.promise().scheduler->Suspend(h, kind, seconds);
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (!e.stopped && e.root) {
            e.root.destroy();
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) {
        return {};
    }
    root.promise().scheduler = this;
    const uint64_t id = nextId_++;
    entries_.push_back(
        {id, owner, root, root, WaitKind::Frame, 0.0, time_.frameCount, false, false});
    if (owner) {
        ++owner->routineCount_;
    }
    Resume(entries_.size() - 1);
    if (ticking_ == 0) {
        CompactWhenWorth();
    }
    return RoutineHandle(id);
}

void RoutineScheduler::Suspend(coro::coroutine_handle<> leaf, WaitKind kind, double seconds) {
    if (running_ == kNone) {
        return;
    }
    Entry& e = entries_[running_];
    e.leaf = leaf;
    e.kind = kind;
    e.suspendFrame = time_.frameCount;
    switch (kind) {
        case WaitKind::Scaled:
            e.wakeAt = time_.timeExact + seconds;
            break;
        case WaitKind::Realtime:
            e.wakeAt = time_.unscaledTimeExact + seconds;
            break;
        case WaitKind::Frame:
            e.wakeAt = 0.0;
            break;
    }
}

void RoutineScheduler::Resume(size_t index) {
    const size_t outer = running_;
    running_ = index;
    coro::coroutine_handle<> leaf = entries_[index].leaf;
    entries_[index].executing = true;
    leaf.resume();
    running_ = outer;
    Entry& e = entries_[index];  // the vector may have grown while the routine ran
    e.executing = false;
    if (e.stopped) {
        // Stopped from inside itself: the frame could not be freed while it was running.
        if (e.root) {
            e.root.destroy();
            e.root = {};
            leftEntries_ = true;
        }
        return;
    }
    if (e.root.done()) {
        if (e.root.promise().error) {
            try {
                std::rethrow_exception(e.root.promise().error);
            } catch (const std::exception& ex) {
                log_.Error(std::string("Routine failed: ") + ex.what());
            } catch (...) {
                log_.Error("Routine failed");
            }
        }
        Finish(e);
    }
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.stopped) {
        return;
    }
    e.stopped = true;
    if (e.owner) {
        --e.owner->routineCount_;
    }
    if (e.root) {
        e.root.destroy();
        e.root = {};
        leftEntries_ = true;
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) {
        return;
    }
    // Entries stay in the order of their ids.
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), handle.id(),
                                        [](const Entry& e, uint64_t id) { return e.id < id; });
    for (size_t i = static_cast<size_t>(found - entries_.begin());
         i < entries_.size() && entries_[i].id == handle.id(); ++i) {
        Entry& e = entries_[i];
        if (e.stopped) {
            continue;
        }
        if (e.executing) {
            // Freed by Resume once it suspends: its frame is on the stack right now.
            e.stopped = true;
            if (e.owner) {
                --e.owner->routineCount_;
            }
        } else {
            Finish(e);
        }
    }
    if (ticking_ == 0 && running_ == kNone) {
        CompactWhenWorth();
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner || owner->routineCount_ == 0) {
        return;
    }
    // Stopping one must not compact the list under this loop, or the next would be skipped
    // and outlive its owner.
    ++ticking_;
    // The owner's count says when the last of its routines is stopped.
    for (size_t i = 0; i < entries_.size() && owner->routineCount_ > 0; ++i) {
        if (entries_[i].owner == owner && !entries_[i].stopped) {
            Stop(RoutineHandle(entries_[i].id));
        }
    }
    --ticking_;
    if (ticking_ == 0 && running_ == kNone) {
        CompactWhenWorth();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), handle.id(),
                                        [](const Entry& e, uint64_t id) { return e.id < id; });
    return found != entries_.end() && found->id == handle.id() && !found->stopped;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Tick() {
    ++ticking_;
    // Routines started while ticking have already run up to their first wait.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        if (e.stopped) {
            continue;
        }
        bool ready = false;
        switch (e.kind) {
            case WaitKind::Scaled:
                ready =
                    time_.frameCount > e.suspendFrame && time_.timeExact >= e.wakeAt - kWakeSlack;
                break;
            case WaitKind::Realtime:
                ready = time_.frameCount > e.suspendFrame &&
                        time_.unscaledTimeExact >= e.wakeAt - kWakeSlack;
                break;
            case WaitKind::Frame:
                ready = time_.frameCount > e.suspendFrame;
                break;
        }
        if (ready) {
            Resume(i);
        }
    }
    --ticking_;
    Compact();
}

void RoutineScheduler::Compact() {
    if (running_ != kNone) {
        return;
    }
    // Most frames end no routine: a crowd's waiting ones are then not walked a second time.
    if (leftEntries_) {
        std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.root; });
        leftEntries_ = false;
    }
    compactedSize_ = entries_.size();
}

void RoutineScheduler::CompactWhenWorth() {
    // Between frames the list may grow to twice what the last compaction left: compacting at
    // every start or stop would walk the whole list each time a crowd starts its routines.
    if (entries_.size() >= 2 * compactedSize_ + 16) {
        Compact();
    }
}

}  // namespace dg
