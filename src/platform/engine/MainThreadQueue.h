#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace dg {

// Completions of asynchronous work (advertising, cloud) are posted here from any thread and
// run on the main thread inside World::Step.
class MainThreadQueue {
  public:
    void Post(std::function<void()> task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_all();
    }
    // Blocks until a task is waiting or the deadline passes; true when one is waiting. For the
    // quit, when no frame loop runs any more and a last completion is still worth its wait.
    bool WaitForTask(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); });
    }
    void Drain() {
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) {
            task();
        }
    }
    bool Empty() const {
        const std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace dg
