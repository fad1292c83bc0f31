#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace dg {

// A cloud backend with anonymous sign-in and a realtime JSON database. Every call returns at
// once; its completion runs later on the main thread, inside World::Step (implementations post
// it to the world's MainThreadQueue).

enum class DependencyStatus { Available, Unavailable };

struct DependencyResult {
    DependencyStatus status = DependencyStatus::Unavailable;
    std::string description;  // the status in words, with the reason when unavailable
};

struct CloudUser {
    std::string userId;
};

struct CloudResult {
    bool succeeded = false;
    bool cancelled = false;
    std::string error;  // what went wrong, never a secret
};

struct CloudSnapshot {
    bool exists = false;
    std::string rawJson;
};

class CloudBackend {
  public:
    virtual ~CloudBackend() = default;

    virtual void CheckAndFixDependencies(std::function<void(DependencyResult)> done) = 0;
    virtual void SignInAnonymously(
        std::function<void(CloudResult, std::optional<CloudUser>)> done) = 0;
    // path is the database path, children separated by '/', for example "saves/<user id>".
    virtual void SetRawJsonValue(const std::string& path, std::string json,
                                 std::function<void(CloudResult)> done) = 0;
    virtual void GetValue(const std::string& path,
                          std::function<void(CloudResult, CloudSnapshot)> done) = 0;
};

// A place in the database, as the game walks to it: root, then child by child.
class DatabaseReference {
  public:
    DatabaseReference() = default;
    DatabaseReference(CloudBackend& backend, std::string path)
        : backend_(&backend), path_(std::move(path)) {}

    DatabaseReference Child(const std::string& name) const {
        return {*backend_, path_.empty() ? name : path_ + "/" + name};
    }
    void SetRawJsonValue(std::string json, std::function<void(CloudResult)> done) const {
        backend_->SetRawJsonValue(path_, std::move(json), std::move(done));
    }
    void GetValue(std::function<void(CloudResult, CloudSnapshot)> done) const {
        backend_->GetValue(path_, std::move(done));
    }
    const std::string& path() const { return path_; }
    bool valid() const { return backend_ != nullptr; }

  private:
    CloudBackend* backend_ = nullptr;
    std::string path_;
};

}  // namespace dg
