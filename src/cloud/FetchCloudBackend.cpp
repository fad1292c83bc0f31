/*
 * Talks to the cloud server from a web page through emscripten_fetch. A call that needs the server
 * first checks that one is configured, and for saves that the player is signed in; Send then
 * starts the request and returns at once. Ended receives the outcome, hands it to the continuation
 * given to Send, and the result reaches the caller through Complete on the main thread queue.
 * Sign-in has to finish before saves are asked for, since they read identity_ at the moment of the
 * call. The shared alive_ flag keeps late answers and posted completions from touching a destroyed
 * backend.
 */
#include "cloud/FetchCloudBackend.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "cloud/CloudProtocol.h"
#include "platform/files/Files.h"

namespace dg::cloud {
namespace {

// One request while it is out: what the browser reads from (headers, body) stays here until
// it ends.
struct Pending {
    // Shared with the backend, so it can still be read after the backend is gone.
    std::shared_ptr<std::atomic<bool>> alive;
    std::function<void(const FetchCloudBackend::Answer&)> then;
    std::vector<std::string> headerTexts;
    // Points into headerTexts and ends with a null pointer, so headerTexts must not change once
    // this is filled.
    std::vector<const char*> headers;
    std::string body;
};

// Runs for success and failure alike and takes back the Pending that Send released, so it is freed
// here even when nobody is listening any more. The body has to be copied before
// emscripten_fetch_close, which frees the fetch and its data.
void Ended(emscripten_fetch_t* fetch) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
    FetchCloudBackend::Answer answer;
    answer.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) {
        answer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    // The continuations capture the backend itself, so they may run only while it is alive.
    if (pending->alive->load()) {
        pending->then(answer);
    }
}

}  // namespace

// Members are initialized in the order the class declares them. config_ and unavailable_ must stay
// declared before server_, because ConfiguredServer reads the first and is given the second for
// the reason there is no server.
FetchCloudBackend::FetchCloudBackend(MainThreadQueue& mainThread, CloudConfig config, Log& log)
    : mainThread_(mainThread),
      config_(std::move(config)),
      log_(log),
      server_(ConfiguredServer(config_, unavailable_)),
      identityFile_(config_.dataFolder),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

// Requests still out are not aborted. Each finds the flag cleared when it ends and skips its
// continuation.
FetchCloudBackend::~FetchCloudBackend() {
    alive_->store(false);
}

// Needs server_ to be set, which every caller checks first. The identity is read only during this
// call, so a pointer to a local or to identity_ is enough.
void FetchCloudBackend::Send(const char* method, const std::string& path, std::string body,
                             const CloudIdentity* identity,
                             std::function<void(const Answer&)> then) {
    auto pending = std::make_unique<Pending>();
    pending->alive = alive_;
    pending->then = std::move(then);
    pending->body = std::move(body);
    if (identity) {
        pending->headerTexts = {"Authorization", "Bearer " + identity->token};
    }
    if (!pending->body.empty()) {
        pending->headerTexts.insert(pending->headerTexts.end(),
                                    {"Content-Type", "application/json"});
    }
    // The pointers are taken only after the last insert. Growing headerTexts moves its strings,
    // which would leave earlier pointers dangling. With a token and a body there are four texts
    // and, with the closing null, five pointers.
    for (const std::string& text : pending->headerTexts) {
        pending->headers.push_back(text.c_str());
    }
    pending->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Copies at most one character less than the field holds, so the zero left by
    // emscripten_fetch_attr_init still ends the text.
    std::strncpy(attr.requestMethod, method, sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser request has a single deadline for everything, so the connect and request
    // timeouts are added together.
    attr.timeoutMSecs =
        static_cast<unsigned long>((config_.connectTimeout + config_.requestTimeout).count());
    // The API asks for a bearer token, never cookies: the page sends none.
    attr.withCredentials = false;
    attr.requestHeaders = pending->headers.data();
    attr.requestData = pending->body.empty() ? nullptr : pending->body.data();
    attr.requestDataSize = pending->body.size();
    attr.onsuccess = Ended;
    attr.onerror = Ended;
    // From here Ended owns the Pending. The header and body pointers above stay valid because only
    // the unique_ptr lets go, while the object stays where it is.
    attr.userData = pending.release();
    emscripten_fetch(&attr, (server_->schemeHostPort + path).c_str());
}

// The flag is tested twice: now, so that nothing is posted for a dead backend, and again on the
// main thread, because the backend may be destroyed while the completion waits in the queue. The
// posted function holds the flag itself and not the backend.
void FetchCloudBackend::Complete(std::function<void()> completion) {
    if (!alive_->load()) {
        return;
    }
    mainThread_.Post([alive = alive_, completion = std::move(completion)] {
        if (alive->load()) {
            completion();
        }
    });
}

void FetchCloudBackend::Warn(std::string text) {
    // Captures the log and not this, and runs only while the backend is alive, so the log must
    // outlive the backend.
    Complete([&log = log_, text = std::move(text)] { log.Warning(text); });
}

std::string FetchCloudBackend::NoAnswer() const {
    return "the cloud server " + server_->Text() +
           " does not answer: no connection, a timeout, or this page's origin is not allowed "
           "by the server (--allow-origin)";
}

void FetchCloudBackend::CheckAndFixDependencies(std::function<void(DependencyResult)> done) {
    // Without a server the answer still goes through Complete, so done is not called from inside
    // this function.
    if (!server_) {
        Complete([done = std::move(done), reason = unavailable_] {
            done({DependencyStatus::Unavailable, reason});
        });
        return;
    }
    Send("GET", server_->basePath + "/v1/health", {}, nullptr,
         [this, done = std::move(done)](const Answer& answer) mutable {
             DependencyResult result{DependencyStatus::Available, "Available"};
             // Status 0 means that no answer arrived, so there is no refusal text to show. Any
             // other status but 200 is reported with the server's own reason.
             if (answer.status == 0) {
                 result = {DependencyStatus::Unavailable, NoAnswer()};
             } else if (answer.status != 200) {
                 result = {DependencyStatus::Unavailable,
                           "the cloud server " + server_->Text() +
                               " is not ready: " + RefusalText(answer.status, answer.body)};
             }
             Complete([done = std::move(done), result] { done(result); });
         });
}

// On success identity_ must already be set, since the user id is read from it here and not when
// the completion runs.
void FetchCloudBackend::Finish(const SignedIn& done, CloudResult result) {
    std::optional<CloudUser> user;
    if (result.succeeded) {
        user = CloudUser{identity_->userId};
    }
    Complete([done, result = std::move(result), user = std::move(user)] { done(result, user); });
}

void FetchCloudBackend::SignInAnonymously(SignedIn done) {
    if (!server_) {
        Finish(done, {false, false, unavailable_});
        return;
    }
    // Already signed in during this run: no request is made and the same user is reported.
    if (identity_) {
        Finish(done, {true, false, {}});
        return;
    }
    CloudIdentityFile::Loaded stored = identityFile_.Load(server_->Text());
    if (!stored.warning.empty()) {
        Warn(stored.warning);
    }
    if (!stored.identity) {
        SignUp(false, std::move(done));
        return;
    }
    std::string pathError;
    const std::optional<std::string> own =
        SaveServerPath(server_->basePath, "saves/" + stored.identity->userId, pathError);
    // A copy for the continuation, because stored is gone by the time the answer comes.
    const CloudIdentity identity = *stored.identity;
    // A server that lost its accounts refuses this token for good (401): sign up again. Any
    // other answer, or none, keeps the identity: the server may only be away for now.
    Send("GET", own.value_or(""), {}, &identity,
         [this, identity, done = std::move(done)](const Answer& answer) mutable {
             // Only 401 leads to a new account. Status 0, a 404 or a 500 all sign in with the
             // stored identity.
             if (answer.status != 401) {
                 identity_ = identity;
                 Finish(done, {true, false, {}});
                 return;
             }
             Warn(ForgottenIdentityWarning(server_->Text()));
             SignUp(true, std::move(done));
         });
}

// Asks for a new account and lets the identity file adopt it before identity_ is set. If Adopt
// reports an error the sign-in fails, so the session never runs under an identity the file did not
// take. The replacing flag is true only after the server refused the stored identity with 401.
void FetchCloudBackend::SignUp(bool replacing, SignedIn done) {
    Send("POST", server_->basePath + "/v1/accounts/anonymous", {}, nullptr,
         [this, replacing, done = std::move(done)](const Answer& answer) {
             if (answer.status == 0) {
                 Finish(done, {false, false, NoAnswer()});
                 return;
             }
             if (answer.status != 201 && answer.status != 200) {
                 Finish(done, {false, false,
                               "the cloud server refused the sign-up: " +
                                   RefusalText(answer.status, answer.body)});
                 return;
             }
             std::optional<CloudIdentity> identity = ParseCloudIdentity(answer.body);
             if (!identity) {
                 Finish(done, {false, false, "the cloud server's sign-up answer is malformed"});
                 return;
             }
             const CloudIdentityFile::Adopted adopted =
                 identityFile_.Adopt(server_->Text(), *identity, replacing);
             if (!adopted.error.empty()) {
                 Finish(done, {false, false, adopted.error});
                 return;
             }
             if (replacing) {
                 Warn(ReplacedIdentityWarning(server_->Text(), adopted.replacedCopy));
             }
             // Has to come before Finish, which reads the user id from identity_.
             identity_ = std::move(identity);
             Finish(done, {true, false, {}});
         });
}

// The first obstacle decides the error: no server, then no sign-in, then whatever SaveServerPath
// objects to. Callers send nothing when this returns no path.
std::optional<std::string> FetchCloudBackend::SignedInPath(const std::string& path,
                                                           std::string& error) const {
    if (!server_) {
        error = unavailable_;
        return std::nullopt;
    }
    if (!identity_) {
        error = "not signed in";
        return std::nullopt;
    }
    return SaveServerPath(server_->basePath, path, error);
}

// Integer division accepts the whole 2xx range: 204 / 100 is 2 and succeeds, 304 / 100 is 3 and
// fails. A 404 counts as success only for a read.
CloudResult FetchCloudBackend::SaveResult(const Answer& answer, bool readingValue) const {
    CloudResult result;
    if (answer.status == 0) {
        result.error = NoAnswer();
    } else if (answer.status / 100 == 2 || (readingValue && answer.status == 404)) {
        result.succeeded = true;
    } else {
        result.error = RefusalText(answer.status, answer.body);
    }
    return result;
}

void FetchCloudBackend::SetRawJsonValue(const std::string& path, std::string json,
                                        std::function<void(CloudResult)> done) {
    CloudResult refused;
    const std::optional<std::string> target = SignedInPath(path, refused.error);
    // A refusal decided before sending is also delivered through the queue, so callers see one way
    // of being answered.
    if (!target) {
        Complete([done = std::move(done), refused] { done(refused); });
        return;
    }
    Send("PUT", *target, std::move(json), &*identity_,
         [this, done = std::move(done)](const Answer& answer) {
             const CloudResult result = SaveResult(answer, false);
             Complete([done, result] { done(result); });
         });
}

void FetchCloudBackend::GetValue(const std::string& path,
                                 std::function<void(CloudResult, CloudSnapshot)> done) {
    CloudResult refused;
    const std::optional<std::string> target = SignedInPath(path, refused.error);
    if (!target) {
        Complete([done = std::move(done), refused] { done(refused, {}); });
        return;
    }
    Send("GET", *target, {}, &*identity_, [this, done = std::move(done)](const Answer& answer) {
        const CloudResult result = SaveResult(answer, true);
        CloudSnapshot snapshot;
        // Only a 200 fills the snapshot. After a 404 the result succeeds and the snapshot keeps
        // its defaults.
        if (answer.status == 200) {
            snapshot = {true, answer.body};
        }
        Complete([done, result, snapshot] { done(result, snapshot); });
    });
}

std::shared_ptr<CloudBackend> MakeWebCloudBackend(MainThreadQueue& mainThread,
                                                  const std::filesystem::path& dataFolder,
                                                  const std::string& pageUrl, Log& log) {
    const std::filesystem::path file = dataFolder / "cloud.json";
    std::string problem;
    // An address that does not parse is not stored, so a mistyped one cannot overwrite the address
    // kept from an earlier visit. It is still passed to LoadCloudConfig below.
    if (!pageUrl.empty() && ParseServerUrl(pageUrl, problem)) {
        const CloudConfig stored = LoadCloudConfig(dataFolder);
        if (stored.url != pageUrl) {
            // Opened from the home screen the page has no query: the file remembers.
            const files::WriteResult written =
                files::WriteFileAtomic(file, nlohmann::json{{"url", pageUrl}}.dump() + "\n");
            // A failed write costs only the memory for the next visit: this run still gets pageUrl
            // directly.
            if (!written.ok) {
                log.Warning("cannot keep the cloud server's address in " + file.string() + ": " +
                            written.error);
            }
        }
    }
    CloudConfig config = LoadCloudConfig(dataFolder, pageUrl);
    // Only a missing file gets this hint. If the file is there but yields no address, the problem
    // LoadCloudConfig reported stays.
    if (config.url.empty() && !files::ReadFile(file)) {
        config.problem =
            "no cloud server configured: open the page with ?cloud=URL (a server that allows "
            "this page's origin) or write {\"url\": \"https://...\"} to " +
            file.string();
    }
    return std::make_shared<FetchCloudBackend>(mainThread, std::move(config), log);
}

}  // namespace dg::cloud
