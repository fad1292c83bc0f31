/*
 * Answers cloud requests from scripted results and an in-memory map. Each answer goes through
 * Complete, which posts it to the main-thread queue or, while completions are held, keeps it until
 * CompletePending. Reads and writes settle their outcome when called; dependency and sign-in
 * answers are looked up only when the completion runs.
 */
#include "platform/services/FakeCloudBackend.h"

#include <nlohmann/json.hpp>

namespace dg {

void FakeCloudBackend::Complete(std::function<void()> task) {
    // A completion still queued when the fake is gone is dropped.
    auto guarded = [alive = std::weak_ptr<char>(alive_), task = std::move(task)] {
        if (!alive.expired()) {
            task();
        }
    };
    if (holdCompletions) {
        pending_.push_back(std::move(guarded));
    } else {
        queue_.Post(std::move(guarded));
    }
}

void FakeCloudBackend::CompletePending() {
    // Posts oldest first, so held answers keep the order of their requests.
    while (!pending_.empty()) {
        queue_.Post(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void FakeCloudBackend::CheckAndFixDependencies(std::function<void(DependencyResult)> done) {
    Complete([this, done = std::move(done)] { done(dependencies); });
}

void FakeCloudBackend::SignInAnonymously(
    std::function<void(CloudResult, std::optional<CloudUser>)> done) {
    Complete([this, done = std::move(done)] {
        if (signIn.succeeded && !signIn.cancelled) {
            done(signIn, CloudUser{userId});
        } else {
            done(signIn, std::nullopt);
        }
    });
}

void FakeCloudBackend::SetRawJsonValue(const std::string& path, std::string json,
                                       std::function<void(CloudResult)> done) {
    ++writes;
    // The scripted result is spent here even if the JSON check below then turns the write into a
    // failure.
    CloudResult result = nextWrite.value_or(CloudResult{true, false, {}});
    nextWrite.reset();
    if (result.succeeded && !nlohmann::json::accept(json)) {
        result = {false, false, "Invalid JSON"};
    }
    if (result.succeeded) {
        // Stored at once, so a read made before this write's completion already sees it. Parsing
        // and dumping sorts the members: {"b":1,"a":2} is kept as {"a":2,"b":1}.
        database[path] = sortMembers ? nlohmann::json::parse(json).dump() : json;
    }
    Complete([result, done = std::move(done)] { done(result); });
}

void FakeCloudBackend::GetValue(const std::string& path,
                                std::function<void(CloudResult, CloudSnapshot)> done) {
    ++reads;
    const CloudResult result = nextRead.value_or(CloudResult{true, false, {}});
    nextRead.reset();
    // Copied now, so later writes don't change a queued answer. A missing path still succeeds,
    // with the default snapshot.
    CloudSnapshot snapshot;
    if (result.succeeded) {
        if (const auto it = database.find(path); it != database.end()) {
            snapshot = {true, it->second};
        }
    }
    Complete([result, snapshot, done = std::move(done)] { done(result, snapshot); });
}

}  // namespace dg
