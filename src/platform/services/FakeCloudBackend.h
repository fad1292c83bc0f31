#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/CloudBackend.h"

namespace dg {

// An in-memory cloud backend for tests. Completions are posted to the world's main-thread
// queue and so arrive inside the next World::Step; failures are scripted per operation.
class FakeCloudBackend : public CloudBackend {
  public:
    explicit FakeCloudBackend(MainThreadQueue& queue) : queue_(queue) {}

    void CheckAndFixDependencies(std::function<void(DependencyResult)> done) override;
    void SignInAnonymously(
        std::function<void(CloudResult, std::optional<CloudUser>)> done) override;
    void SetRawJsonValue(const std::string& path, std::string json,
                         std::function<void(CloudResult)> done) override;
    void GetValue(const std::string& path,
                  std::function<void(CloudResult, CloudSnapshot)> done) override;

    // Scripting.
    DependencyResult dependencies{DependencyStatus::Available, "Available"};
    CloudResult signIn{true, false, {}};
    std::string userId = "fake-user-1";
    // Used once each by the next write or read, then back to success.
    std::optional<CloudResult> nextWrite;
    std::optional<CloudResult> nextRead;
    // A realtime database hands objects back with their members sorted by name, not in the
    // order they were written; set false to get the text back exactly as written.
    bool sortMembers = true;
    // While set, completions wait for CompletePending() instead of being posted at once.
    bool holdCompletions = false;
    void CompletePending();

    // The database: path to raw JSON.
    std::map<std::string, std::string> database;
    int writes = 0;
    int reads = 0;

  private:
    void Complete(std::function<void()> task);

    MainThreadQueue& queue_;
    std::deque<std::function<void()>> pending_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace dg
