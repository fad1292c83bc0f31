#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace dg {

// Completions of asynchronous work (advertising, cloud) are posted here from any thread and
// run on the main thread inside World::Step.
class MainThreadQueue {
  public:
    void Post(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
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
    std::vector<std::function<void()>> tasks_;
};

}  // namespace dg
