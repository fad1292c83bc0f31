#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/CloudConfig.h"
#include "cloud/CloudIdentity.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/services/CloudBackend.h"

namespace dg::cloud {

// The browser game's cloud backend: the same server, identity file and answers as the
// desktop's HTTP backend, its requests made by the page (emscripten_fetch) without cookies or
// other credentials, so the server must list the page's origin (--allow-origin). Requests run
// side by side; each completion is posted to the main thread.
//
// Destroy it before the MainThreadQueue and the Log it was given; requests still out then end
// unheard.
class FetchCloudBackend : public CloudBackend {
  public:
    FetchCloudBackend(MainThreadQueue& mainThread, CloudConfig config, Log& log);
    FetchCloudBackend(const FetchCloudBackend&) = delete;
    FetchCloudBackend& operator=(const FetchCloudBackend&) = delete;
    ~FetchCloudBackend() override;

    void CheckAndFixDependencies(std::function<void(DependencyResult)> done) override;
    void SignInAnonymously(
        std::function<void(CloudResult, std::optional<CloudUser>)> done) override;
    void SetRawJsonValue(const std::string& path, std::string json,
                         std::function<void(CloudResult)> done) override;
    void GetValue(const std::string& path,
                  std::function<void(CloudResult, CloudSnapshot)> done) override;

    // What a request brought back: status 0 when no answer reached the page (no server, a
    // timeout, or an origin the server does not allow).
    struct Answer {
        int status = 0;
        std::string body;
    };

  private:
    using SignedIn = std::function<void(CloudResult, std::optional<CloudUser>)>;

    // Sends `method` to the server path, with the identity's token when one is given; `then`
    // runs when it ends, unless this backend is gone.
    void Send(const char* method, const std::string& path, std::string body,
              const CloudIdentity* identity, std::function<void(const Answer&)> then);
    // Runs `completion` on the main thread, unless this backend is gone by then.
    void Complete(std::function<void()> completion);
    void Warn(std::string text);
    void SignUp(bool replacing, SignedIn done);
    void Finish(const SignedIn& done, CloudResult result);
    // What a save's request came to; a read of a save that is not there (404) succeeds empty.
    CloudResult SaveResult(const Answer& answer, bool readingValue) const;
    std::string NoAnswer() const;
    // The server path for a database path when signed in, or nothing with the reason in `error`.
    std::optional<std::string> SignedInPath(const std::string& path, std::string& error) const;

    MainThreadQueue& mainThread_;
    const CloudConfig config_;
    Log& log_;
    std::string unavailable_;  // why there is no server to talk to
    std::optional<ServerUrl> server_;
    const CloudIdentityFile identityFile_;
    std::optional<CloudIdentity> identity_;
    const std::shared_ptr<std::atomic<bool>> alive_;
};

// The browser game's cloud: the server named by the page's address (?cloud=URL, then kept in
// "cloud.json" in the data folder for the next visit, as from the home screen), else the one in
// that file. With neither, the dependency check reports why and the cloud stays off.
std::shared_ptr<CloudBackend> MakeWebCloudBackend(MainThreadQueue& mainThread,
                                                  const std::filesystem::path& dataFolder,
                                                  const std::string& pageUrl, Log& log);

}  // namespace dg::cloud
