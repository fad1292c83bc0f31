/*
 * Talks to the cloud server with a blocking httplib client on one worker thread, so the game never
 * waits for the network. Public calls put a job in a queue, Work runs the jobs one at a time in
 * the order they came, and Complete posts each result to the main thread. The client and identity_
 * are used by those jobs alone and need no lock; mutex_ guards the queue and the flags that steer
 * the worker. Destruction first gives queued jobs a grace period, then cuts off what is left and
 * joins the thread.
 */
#include "cloud/HttpCloudBackend.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <string_view>
#include <utility>

#include "cloud/CloudProtocol.h"

namespace dg::cloud {
namespace {

constexpr const char* kJsonContentType = "application/json";

// For a request that brought no response at all, where httplib has only an error code to tell.
std::string NoAnswer(const ServerUrl& server, const httplib::Result& result) {
    return "the cloud server " + server.Text() +
           " does not answer: " + httplib::to_string(result.error());
}

std::string Refusal(const httplib::Response& response) {
    return RefusalText(response.status, response.body);
}

}  // namespace

HttpCloudBackend::HttpCloudBackend(MainThreadQueue& mainThread, CloudConfig config, Log& log)
    : mainThread_(mainThread),
      config_(std::move(config)),
      log_(log),
      server_(ConfiguredServer(config_, unavailable_)),
      identityFile_(config_.dataFolder),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
    if (server_) {
        http_ = std::make_unique<httplib::Client>(server_->schemeHostPort);
        if (!config_.caCertFile.empty()) {
            http_->set_ca_cert_path(config_.caCertFile);
        }
        http_->set_connection_timeout(config_.connectTimeout);
        http_->set_read_timeout(config_.requestTimeout);
        http_->set_write_timeout(config_.requestTimeout);
        http_->set_tcp_nodelay(true);
        // A client that cannot work is treated like a missing server: resetting server_ makes
        // later calls answer with unavailable_ before they touch http_.
        if (!http_->is_valid()) {
            unavailable_ = "the cloud URL \"" + config_.url + "\" cannot be used by the client";
            server_.reset();
        }
    }
    // Started last, because the worker may use any member as soon as it runs.
    worker_ = std::thread([this] { Work(); });
}

// Clearing alive_ first silences completions, including those already waiting in the main thread
// queue. Jobs queued earlier, such as a last save, still get up to shutdownGrace to reach the
// server, though their callers no longer hear the outcome.
HttpCloudBackend::~HttpCloudBackend() {
    alive_->store(false);
    bool finished = false;
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        changed_.notify_all();
        // An empty queue is not enough: a job being run has already left jobs_, and only idle_
        // tells that it has ended.
        finished = changed_.wait_for(lock, config_.shutdownGrace,
                                     [this] { return jobs_.empty() && idle_; });
        if (!finished) {
            // Set under the lock together with clearing the queue, so the worker starts no further
            // job once the one in flight returns.
            abandoned_ = true;
            jobs_.clear();
        }
    }
    changed_.notify_all();
    if (!finished && http_) {
        // Cuts a request in flight short instead of waiting for its timeout.
        http_->stop();
    }
    // The worker uses the members of this object, so it must have ended before they are destroyed.
    worker_.join();
}

// Jobs run first in, first out, so a read queued after a save is sent after it. Once closing has
// begun a job is dropped and its callback never runs.
void HttpCloudBackend::Enqueue(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        if (closing_) {
            return;
        }
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void HttpCloudBackend::Complete(std::function<void()> completion) {
    // Once destruction has begun nothing more reaches the queue, which may be going too.
    if (!alive_->load()) {
        return;
    }
    // The flag is checked again on the main thread, since the backend may be destroyed between
    // posting and running. The function holds its own share of the flag, so that check never reads
    // a dead object.
    mainThread_.Post([alive = alive_, completion = std::move(completion)] {
        if (alive->load()) {
            completion();
        }
    });
}

void HttpCloudBackend::Work() {
    // A server that closes the connection mid-request must give this thread EPIPE, not end the
    // game with SIGPIPE. Blocking it here touches no other thread.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
            // Closing alone does not end the loop: while jobs remain they are still run, which is
            // what the destructor's grace period waits for. The thread leaves when the queue is
            // empty or has been abandoned.
            if (abandoned_ || jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Changed under the same lock as the pop. Otherwise the destructor could see an empty
            // queue and an idle worker while this job has yet to start.
            idle_ = false;
        }
        try {
            // Runs without the lock, so the game can queue more work while a request is out.
            job();
        } catch (const std::exception&) {
            // A job that cannot even report its failure leaves its caller waiting, never the
            // worker dead.
        }
        {
            const std::lock_guard lock(mutex_);
            idle_ = true;
        }
        // Wakes a destructor that is waiting for the worker to become idle.
        changed_.notify_all();
    }
}

void HttpCloudBackend::CheckAndFixDependencies(std::function<void(DependencyResult)> done) {
    // Without a server there is nothing to ask, so the answer skips the worker and is posted
    // directly.
    if (!server_) {
        Complete([done = std::move(done), reason = unavailable_] {
            done({DependencyStatus::Unavailable, reason});
        });
        return;
    }
    Enqueue([this, done = std::move(done)]() mutable {
        // CheckHealth runs here on the worker, while the capture is being built. Only the call to
        // done moves to the main thread.
        Complete([done = std::move(done), result = CheckHealth()] { done(result); });
    });
}

DependencyResult HttpCloudBackend::CheckHealth() {
    const httplib::Result result = http_->Get(server_->basePath + "/v1/health");
    if (!result) {
        return {DependencyStatus::Unavailable, NoAnswer(*server_, result)};
    }
    if (result->status != 200) {
        return {DependencyStatus::Unavailable,
                "the cloud server " + server_->Text() + " is not ready: " + Refusal(*result)};
    }
    return {DependencyStatus::Available, "Available"};
}

void HttpCloudBackend::SignInAnonymously(
    std::function<void(CloudResult, std::optional<CloudUser>)> done) {
    Enqueue([this, done = std::move(done)]() mutable {
        auto [result, user] = SignIn();
        Complete([done = std::move(done), result = std::move(result), user = std::move(user)] {
            done(result, user);
        });
    });
}

// Runs on the worker. It reuses the identity of this session, else the stored one unless the
// server refuses it, else signs up for a new one. identity_ is set only on the paths that succeed,
// and before signedIn reads the user id from it.
std::pair<CloudResult, std::optional<CloudUser>> HttpCloudBackend::SignIn() {
    const auto failed = [](std::string error) {
        return std::pair<CloudResult, std::optional<CloudUser>>{{false, false, std::move(error)},
                                                                std::nullopt};
    };
    const auto signedIn = [this] {
        return std::pair<CloudResult, std::optional<CloudUser>>{{true, false, {}},
                                                                CloudUser{identity_->userId}};
    };
    if (!server_) {
        return failed(unavailable_);
    }
    if (identity_) {
        return signedIn();
    }
    CloudIdentityFile::Loaded stored = identityFile_.Load(server_->Text());
    if (!stored.warning.empty()) {
        // Warnings go through Complete, so the log is written on the main thread and not from the
        // worker.
        Complete([&log = log_, warning = stored.warning] { log.Warning(warning); });
    }
    // Remembered for the sign-up below: true there means that a stored identity exists and was
    // refused, which Adopt has to know and the player is warned about.
    const bool replacing = stored.identity.has_value();
    if (stored.identity) {
        // A server that lost its accounts (reset, or a new database) refuses this token for
        // good; signing up again beats failing every sync from now on. Any other answer, or
        // none, keeps the identity: the server may only be away for now.
        if (!RefusesIdentity(*stored.identity)) {
            identity_ = std::move(stored.identity);
            return signedIn();
        }
        Complete(
            [&log = log_, url = server_->Text()] { log.Warning(ForgottenIdentityWarning(url)); });
    }

    std::string signUpError;
    std::optional<CloudIdentity> signedUp = SignUp(signUpError);
    if (!signedUp) {
        return failed(signUpError);
    }
    const CloudIdentityFile::Adopted adopted =
        identityFile_.Adopt(server_->Text(), *signedUp, replacing);
    // When the file did not take the new identity the sign-in fails and identity_ stays empty, so
    // a later call starts over.
    if (!adopted.error.empty()) {
        return failed(adopted.error);
    }
    if (replacing) {
        Complete([&log = log_, url = server_->Text(), copy = adopted.replacedCopy] {
            log.Warning(ReplacedIdentityWarning(url, copy));
        });
    }
    identity_ = std::move(*signedUp);
    return signedIn();
}

// Reads the user's own save with the stored token and looks at the status alone. Only a 401 counts
// as refusal: no answer, a 404 for a player without a save, or a 500 all return false and keep the
// identity.
bool HttpCloudBackend::RefusesIdentity(const CloudIdentity& identity) {
    std::string pathError;
    const std::optional<std::string> own = SavePath("saves/" + identity.userId, pathError);
    const httplib::Headers auth{{"Authorization", "Bearer " + identity.token}};
    // Without a usable path the server cannot be asked, which is no proof that it refuses the
    // token.
    if (!own) {
        return false;
    }
    const httplib::Result check = http_->Get(*own, auth);
    return check && check->status == 401;
}

std::optional<CloudIdentity> HttpCloudBackend::SignUp(std::string& error) {
    const httplib::Result result = http_->Post(server_->basePath + "/v1/accounts/anonymous");
    if (!result) {
        error = NoAnswer(*server_, result);
        return std::nullopt;
    }
    if (result->status != 201 && result->status != 200) {
        error = "the cloud server refused the sign-up: " + Refusal(*result);
        return std::nullopt;
    }
    // A good status with a body that does not parse still fails: the empty identity is returned
    // along with the error.
    std::optional<CloudIdentity> identity = ParseCloudIdentity(result->body);
    if (!identity) {
        error = "the cloud server's sign-up answer is malformed";
    }
    return identity;
}

std::optional<std::string> HttpCloudBackend::SavePath(const std::string& path,
                                                      std::string& error) const {
    return SaveServerPath(server_->basePath, path, error);
}

void HttpCloudBackend::SetRawJsonValue(const std::string& path, std::string json,
                                       std::function<void(CloudResult)> done) {
    // Path and json are held by the job, because it runs after this call has returned.
    Enqueue([this, path, json = std::move(json), done = std::move(done)]() mutable {
        // The checks run when the job does, not when it is queued. A save queued right behind
        // SignInAnonymously therefore finds the identity that sign-in has just set.
        CloudResult result;
        std::optional<std::string> target;
        if (!server_) {
            result.error = unavailable_;
        } else if (!identity_) {
            result.error = "not signed in";
        } else if ((target = SavePath(path, result.error))) {
            const httplib::Headers auth{{"Authorization", "Bearer " + identity_->token}};
            const httplib::Result answer = http_->Put(*target, auth, json, kJsonContentType);
            if (!answer) {
                result.error = NoAnswer(*server_, answer);
            } else if (answer->status / 100 == 2) {
                // Any 2xx will do: 204 / 100 is 2, while 304 / 100 is 3 and becomes a refusal.
                result.succeeded = true;
            } else {
                result.error = Refusal(*answer);
            }
        }
        Complete([done = std::move(done), result = std::move(result)] { done(result); });
    });
}

// Works like SetRawJsonValue, but accepts just two statuses: 200 with a value and 404 without one.
// Another 2xx, such as 204, is reported as a refusal.
void HttpCloudBackend::GetValue(const std::string& path,
                                std::function<void(CloudResult, CloudSnapshot)> done) {
    Enqueue([this, path, done = std::move(done)]() mutable {
        CloudResult result;
        CloudSnapshot snapshot;
        std::optional<std::string> target;
        if (!server_) {
            result.error = unavailable_;
        } else if (!identity_) {
            result.error = "not signed in";
        } else if ((target = SavePath(path, result.error))) {
            const httplib::Headers auth{{"Authorization", "Bearer " + identity_->token}};
            const httplib::Result answer = http_->Get(*target, auth);
            if (!answer) {
                result.error = NoAnswer(*server_, answer);
            } else if (answer->status == 200) {
                result.succeeded = true;
                snapshot = {true, answer->body};
            } else if (answer->status == 404) {
                // The snapshot keeps its defaults, which lets the caller tell a save that is not
                // there from a failed read.
                result.succeeded = true;
            } else {
                result.error = Refusal(*answer);
            }
        }
        Complete([done = std::move(done), result = std::move(result),
                  snapshot = std::move(snapshot)] { done(result, snapshot); });
    });
}

// A configuration without a usable server still yields a backend. Its calls then report the reason
// held in unavailable_.
std::shared_ptr<CloudBackend> MakeGameCloudBackend(MainThreadQueue& mainThread,
                                                   const std::filesystem::path& dataFolder,
                                                   const std::string& commandLineUrl, Log& log) {
    return std::make_shared<HttpCloudBackend>(mainThread,
                                              LoadCloudConfig(dataFolder, commandLineUrl), log);
}

}  // namespace dg::cloud
