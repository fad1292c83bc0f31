#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cloud/CloudConfig.h"
#include "cloud/CloudIdentity.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/services/CloudBackend.h"

namespace httplib {
class Client;
}

namespace dg::cloud {

// The game's cloud backend over HTTP(S) to a dinoguard-cloud server. Calls run one after
// another on a worker thread; completions are posted to the main thread. The database paths
// "saves/<user id>" are the server's /v1/saves/<user id>.
//
// Destroy it before the MainThreadQueue and the Log it was given. Its destructor drops every
// completion not yet run, lets requests already asked for (the upload at quit) finish within
// the configured grace, then cuts the rest and joins the worker.
class HttpCloudBackend : public CloudBackend {
  public:
    HttpCloudBackend(MainThreadQueue& mainThread, CloudConfig config, Log& log);
    HttpCloudBackend(const HttpCloudBackend&) = delete;
    HttpCloudBackend& operator=(const HttpCloudBackend&) = delete;
    ~HttpCloudBackend() override;

    void CheckAndFixDependencies(std::function<void(DependencyResult)> done) override;
    void SignInAnonymously(
        std::function<void(CloudResult, std::optional<CloudUser>)> done) override;
    void SetRawJsonValue(const std::string& path, std::string json,
                         std::function<void(CloudResult)> done) override;
    void GetValue(const std::string& path,
                  std::function<void(CloudResult, CloudSnapshot)> done) override;

  private:
    void Enqueue(std::function<void()> job);
    // Runs `completion` on the main thread, unless this backend is gone by then.
    void Complete(std::function<void()> completion);
    void Work();
    DependencyResult CheckHealth();
    std::pair<CloudResult, std::optional<CloudUser>> SignIn();
    // Whether the server answers this identity's own save with "unauthorised": it has lost
    // its accounts. No answer, or any other, is no refusal.
    bool RefusesIdentity(const CloudIdentity& identity);
    // A fresh anonymous account from the server; on failure, why in `error`.
    std::optional<CloudIdentity> SignUp(std::string& error);
    // The server path for a database path, or nothing with the reason in `error`.
    std::optional<std::string> SavePath(const std::string& path, std::string& error) const;

    MainThreadQueue& mainThread_;
    const CloudConfig config_;
    Log& log_;
    std::string unavailable_;  // why there is no server to talk to
    std::optional<ServerUrl> server_;
    const CloudIdentityFile identityFile_;

    // Touched by the worker only (stop() excepted, which httplib allows from any thread).
    std::unique_ptr<httplib::Client> http_;
    std::optional<CloudIdentity> identity_;

    const std::shared_ptr<std::atomic<bool>> alive_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;    // no new jobs; the worker ends when the queue is empty
    bool abandoned_ = false;  // the grace is over: skip what is left
    bool idle_ = true;
    std::thread worker_;
};

// The game's cloud: the server named on the command line, else in "cloud.json" in the data
// folder. With neither, the backend's dependency check reports why and the cloud stays off.
std::shared_ptr<CloudBackend> MakeGameCloudBackend(MainThreadQueue& mainThread,
                                                   const std::filesystem::path& dataFolder,
                                                   const std::string& commandLineUrl, Log& log);

}  // namespace dg::cloud
