/*
 * Drives HttpCloudBackend against servers in the same process and checks what reaches the caller,
 * the identity file and the server's store. Backend calls report through callbacks that wait in
 * the fixture's queue; the helpers start a call and drain that queue until the callback has run,
 * which turns it into a plain function with a result. Identities are kept in the data folder by
 * server URL, so tests pick folder and URL to play a restart, a second device or a second server.
 * Uploads and loads need a sign-in on the same backend first.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "CloudTestSupport.h"
#include "cloud/Crypto.h"
#include "cloud/HttpCloudBackend.h"
#include "platform/files/Files.h"

namespace dg::cloud {
namespace {

using nlohmann::json;

// The game's side against a live server on loopback; the test thread plays the main thread.
class HttpCloudBackendTest : public ::testing::Test {
  protected:
    void SetUp() override { test::BlockBrokenPipe(); }

    std::unique_ptr<HttpCloudBackend> Backend(const std::string& url,
                                              const std::filesystem::path& data) {
        CloudConfig config;
        config.url = url;
        config.dataFolder = data;
        return Backend(config);
    }
    // Every backend a test makes uses the one queue and log of the fixture, so a single pump
    // serves them all, and `lines` sees what each of them logs.
    std::unique_ptr<HttpCloudBackend> Backend(const CloudConfig& config) {
        return std::make_unique<HttpCloudBackend>(queue, config, log);
    }
    std::unique_ptr<HttpCloudBackend> Backend() { return Backend(server.url(), dir.path()); }

    // The callback may not run inside the call itself, even when the answer is known at once, such
    // as for a missing URL; it has to wait for the drain. If none arrives in ten seconds, the test
    // fails and the caller gets a default result.
    DependencyResult Check(CloudBackend& backend) {
        std::optional<DependencyResult> result;
        backend.CheckAndFixDependencies([&](DependencyResult r) { result = std::move(r); });
        EXPECT_FALSE(result) << "completions wait for the main thread";
        EXPECT_TRUE(test::PumpUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(DependencyResult{});
    }
    // Returns no user when the sign-in fails; a caller that wants the reason passes `outcome`,
    // which is left untouched if no answer came.
    std::optional<CloudUser> SignIn(CloudBackend& backend, CloudResult* outcome = nullptr) {
        std::optional<CloudResult> result;
        std::optional<CloudUser> user;
        backend.SignInAnonymously([&](CloudResult r, std::optional<CloudUser> u) {
            result = std::move(r);
            user = std::move(u);
        });
        EXPECT_TRUE(test::PumpUntil(queue, [&] { return result.has_value(); }));
        if (outcome && result) {
            *outcome = *result;
        }
        return user;
    }
    CloudResult Upload(CloudBackend& backend, const std::string& path, const std::string& value) {
        std::optional<CloudResult> result;
        backend.SetRawJsonValue(path, value, [&](CloudResult r) { result = std::move(r); });
        EXPECT_TRUE(test::PumpUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(CloudResult{});
    }
    // Success and existence are separate here: a load can succeed and still return a snapshot that
    // doesn't exist.
    std::pair<CloudResult, CloudSnapshot> Load(CloudBackend& backend, const std::string& path) {
        std::optional<std::pair<CloudResult, CloudSnapshot>> result;
        backend.GetValue(path, [&](CloudResult r, CloudSnapshot s) { result.emplace(r, s); });
        EXPECT_TRUE(test::PumpUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(std::pair<CloudResult, CloudSnapshot>{});
    }
    // A missing file reads as JSON null, on which contains() is false, so a check fails without a
    // throw. A file with broken JSON does throw.
    json IdentityFile() const {
        return json::parse(files::ReadFile(dir.path() / "cloud-identity.json").value_or("null"));
    }

    // The folder comes first and so is removed last, after the server has let go of its database.
    // Backends are locals of the tests and are destroyed before the queue they post to.
    test::TempDir dir;
    test::LiveServer server{"sqlite:" + (dir.path() / "server.db").string()};
    MainThreadQueue queue;
    Log log;
    std::shared_ptr<CaptureSink> lines = log.Capture();
};

TEST_F(HttpCloudBackendTest, AvailableOnlyWithAUrlAndAnAnsweringServer) {
    struct Case {
        std::string what;
        CloudConfig config;
        DependencyStatus status;
        std::string description;  // a part of it
    };
    // The `problem` text stands in for a URL, and the backend has to pass it on in its
    // description, so the player reads how to set one.
    CloudConfig none;
    none.problem = "no cloud server configured: start the game with --cloud-url URL";
    CloudConfig bad;
    bad.url = "ftp://cloud.example.org";
    CloudConfig down;
    down.url = "http://127.0.0.1:" + std::to_string(test::FreePort());
    CloudConfig live;
    live.url = server.url();
    const Case cases[] = {
        {"no URL", none, DependencyStatus::Unavailable, "--cloud-url"},
        {"an unusable URL", bad, DependencyStatus::Unavailable, "is not usable"},
        {"nobody listening", down, DependencyStatus::Unavailable, "does not answer: Connection"},
        {"a live server", live, DependencyStatus::Available, "Available"},
    };
    // Copied, not referenced, because the array is const and each config still needs the test's
    // data folder.
    for (Case c : cases) {
        c.config.dataFolder = dir.path();
        const auto backend = Backend(c.config);
        const DependencyResult result = Check(*backend);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_NE(result.description.find(c.description), std::string::npos)
            << c.what << ": " << result.description;
    }
}

TEST_F(HttpCloudBackendTest, UnhealthyServerIsUnavailable) {
    // A bare httplib server gives a fixed 503, which a LiveServer with a working store would not.
    httplib::Server sick;
    sick.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content(R"({"status":"unavailable"})", "application/json");
    });
    // Binding on this thread makes the port known before the serving thread exists; only the
    // blocking accept loop runs over there.
    const int port = sick.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { sick.listen_after_bind(); });
    {
        const auto backend = Backend("http://127.0.0.1:" + std::to_string(port), dir.path());
        const DependencyResult result = Check(*backend);
        EXPECT_EQ(result.status, DependencyStatus::Unavailable);
        EXPECT_NE(result.description.find("HTTP 503"), std::string::npos) << result.description;
    }
    // stop() makes listen_after_bind return, and the join has to follow, since destroying a thread
    // that is still joinable ends the process.
    sick.stop();
    serving.join();
}

TEST_F(HttpCloudBackendTest, SignInCreatesOneIdentityAndReusesItAfterARestart) {
    std::string userId;
    {
        const auto backend = Backend();
        const auto user = SignIn(*backend);
        ASSERT_TRUE(user);
        userId = user->userId;
        EXPECT_EQ(SignIn(*backend)->userId, userId) << "a second sign-in keeps the identity";
    }
    const auto file = dir.path() / "cloud-identity.json";
    const json stored = IdentityFile();
    // The file is one object keyed by server URL, each entry holding a userId and a token.
    ASSERT_TRUE(stored.contains(server.url())) << stored;
    EXPECT_EQ(stored[server.url()]["userId"], userId);
    const std::string token = stored[server.url()]["token"];
    EXPECT_TRUE(LooksLikeToken(token));
    // Masks out the owner's bits: 0600 leaves nothing and passes, while 0640 would leave the
    // group's read bit and fail.
    EXPECT_EQ(std::filesystem::status(file).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // The device keeps the token itself and the server only has to match its hash, so this ties
    // the two sides to one account.
    EXPECT_EQ(server.store().FindAccount(userId, false)->tokenHash, TokenHash(token));

    // The game starts again: the same identity, no new account, and the token still works.
    const auto again = Backend();
    ASSERT_EQ(SignIn(*again)->userId, userId);
    EXPECT_EQ(IdentityFile(), stored);
    EXPECT_TRUE(Upload(*again, "saves/" + userId, R"({"gold": 1})").succeeded);
}

TEST_F(HttpCloudBackendTest, UploadsAndLoadsTheRecordAtSavesUserId) {
    const auto backend = Backend();
    // After a failed sign-in the path is just "saves/", and the checks below fail without reading
    // an empty optional.
    const std::string path = "saves/" + SignIn(*backend).value_or(CloudUser{}).userId;
    auto [missing, nothing] = Load(*backend, path);
    // The server answers 404 for a user without a save, but to the game this is a successful load
    // that found nothing, not an error.
    EXPECT_TRUE(missing.succeeded) << missing.error;
    EXPECT_FALSE(nothing.exists);

    const std::string record = R"({"gold": 640, "upgrades": [{"upgradeType": 1, "level": 3}]})";
    const CloudResult uploaded = Upload(*backend, path, record);
    EXPECT_TRUE(uploaded.succeeded) << uploaded.error;
    auto [loaded, snapshot] = Load(*backend, path);
    EXPECT_TRUE(loaded.succeeded) << loaded.error;
    EXPECT_TRUE(snapshot.exists);
    EXPECT_EQ(snapshot.rawJson, record);
}

TEST_F(HttpCloudBackendTest, RefusalsComeBackAsFailuresWithTheirReason) {
    const auto backend = Backend();
    const std::string own = SignIn(*backend).value_or(CloudUser{}).userId;
    // A data folder of its own makes this a second device. With the first one's folder it would
    // find the stored identity and sign in as the same user.
    const auto other = Backend(server.url(), dir.path() / "other-device");
    const std::string theirs = SignIn(*other).value_or(CloudUser{}).userId;
    ASSERT_TRUE(Upload(*other, "saves/" + theirs, R"({"gold": 9})").succeeded);
    ASSERT_NE(own, theirs);

    struct Case {
        std::string what;
        std::string path;
        std::string value;  // empty: a load
        std::string error;
    };
    // The first four reasons are HTTP statuses: 403 for a stranger's save, 400 for the array and
    // 413 for about 70000 bytes against a limit of 65536. The last two paths aren't of the form
    // saves/ plus a user id and get a text without a status, though the user is signed in.
    const Case cases[] = {
        {"another user's save", "saves/" + theirs, "", "HTTP 403"},
        {"overwriting another user's save", "saves/" + theirs, R"({"gold": 0})", "HTTP 403"},
        {"a record that is not an object", "saves/" + own, "[1, 2]", "HTTP 400"},
        {"a record above 64 KiB", "saves/" + own, R"({"p": ")" + std::string(70000, 'x') + "\"}",
         "HTTP 413"},
        {"a path outside saves", "scores/" + own, "", "unsupported database path"},
        {"a nested path", "saves/" + own + "/gold", "{}", "unsupported database path"},
    };
    for (const Case& c : cases) {
        const CloudResult result =
            c.value.empty() ? Load(*backend, c.path).first : Upload(*backend, c.path, c.value);
        EXPECT_FALSE(result.succeeded) << c.what;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
    }
    // Read by the rightful owner: the refused overwrite with 0 must not have replaced the 9.
    EXPECT_EQ(Load(*other, "saves/" + theirs).second.rawJson, R"({"gold": 9})");
}

TEST_F(HttpCloudBackendTest, CallsBeforeSignInAreRefusedWithoutSendingAnything) {
    const auto backend = Backend();
    // The path has the right shape, so the missing sign-in is the one thing left to refuse.
    const std::string path = "saves/" + NewUserId();
    EXPECT_EQ(Upload(*backend, path, "{}").error, "not signed in");
    EXPECT_EQ(Load(*backend, path).first.error, "not signed in");
    CloudConfig none;
    // With neither a URL nor a `problem` set, the error is the backend's own plain text.
    none.dataFolder = dir.path();
    const auto unconfigured = Backend(none);
    CloudResult outcome;
    EXPECT_FALSE(SignIn(*unconfigured, &outcome));
    EXPECT_EQ(outcome.error, "no cloud server configured");
    // Covers both backends above, which share this folder: a refused call must not leave an
    // identity behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cloud-identity.json"));
}

TEST_F(HttpCloudBackendTest, ABrokenIdentityFileIsKeptAsideAndReplaced) {
    const auto file = dir.path() / "cloud-identity.json";
    // JSON cut off in the middle, so no entry can be read from it, and the sign-in has to go on as
    // if there were no identity.
    const std::string garbage = "{\"http://127.0.0.1:1\": {\"userId\": 5";
    ASSERT_TRUE(files::WriteFileAtomic(file, garbage).ok);
    const auto backend = Backend();
    const auto user = SignIn(*backend);
    ASSERT_TRUE(user);
    EXPECT_EQ(IdentityFile()[server.url()]["userId"], user->userId);
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("cloud-identity.json.corrupt-")) {
            // The copy has to hold the same bytes, as it is the only trace left of the old
            // identities.
            keptAside = files::ReadFile(entry.path()) == garbage;
        }
    }
    EXPECT_TRUE(keptAside);
    // The server logs to a log of its own, so the warning has to be the one thing the backend
    // wrote during the whole sign-in.
    ASSERT_EQ(lines->lines.size(), 1u);
    EXPECT_EQ(lines->lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(lines->lines[0].text.starts_with("Cloud identity file " + file.string() +
                                                 " is unreadable; kept aside as "))
        << lines->lines[0].text;
}

TEST_F(HttpCloudBackendTest, KeepsOneIdentityPerServer) {
    // It listens on another port and so has another URL, while the backend below uses the same
    // data folder; both identities end up in one file.
    test::LiveServer second{"sqlite:" + (dir.path() / "second.db").string()};
    std::string first;
    {
        const auto backend = Backend();
        first = SignIn(*backend)->userId;
    }
    {
        const auto elsewhere = Backend(second.url(), dir.path());
        EXPECT_NE(SignIn(*elsewhere)->userId, first);
    }
    const auto back = Backend();
    EXPECT_EQ(SignIn(*back)->userId, first) << "the first server's identity was kept";
    EXPECT_EQ(IdentityFile().size(), 2u);
}

TEST_F(HttpCloudBackendTest, AnIdentityTheServerNoLongerKnowsIsReplaced) {
    std::string lost;
    {
        const auto backend = Backend();
        lost = SignIn(*backend)->userId;
    }
    // The same server after a reset: a fresh database behind the URL the identity was kept for.
    test::LiveServer reset{"sqlite:" + (dir.path() / "reset.db").string()};
    // The new server has a new port and so a new URL. Copying the entry to that URL makes the
    // backend offer an identity that this database has never seen.
    json stored = IdentityFile();
    stored[reset.url()] = stored[server.url()];
    // Kept as text to compare with the copy later, byte for byte.
    const std::string before = stored.dump();
    ASSERT_TRUE(files::WriteFileAtomic(dir.path() / "cloud-identity.json", before).ok);

    const auto backend = Backend(reset.url(), dir.path());
    const auto user = SignIn(*backend);
    ASSERT_TRUE(user);
    EXPECT_NE(user->userId, lost);
    EXPECT_EQ(IdentityFile()[reset.url()]["userId"], user->userId);
    EXPECT_EQ(IdentityFile()[server.url()]["userId"], lost) << "other servers' identities stay";
    EXPECT_TRUE(Upload(*backend, "saves/" + user->userId, R"({"gold": 2})").succeeded);
    EXPECT_TRUE(lines->Contains(LogLevel::Warning, "The cloud server " + reset.url() +
                                                       " no longer knows this device's identity; "
                                                       "signing up again."));
    // The refused identity is kept, owner-only, where the log says.
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("cloud-identity.json.replaced-")) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    // The copy is of the whole file as it was before the sign-in, with the entries of both
    // servers, not just the refused one.
    EXPECT_EQ(files::ReadFile(copies[0]), before);
    // Here the owner's bits are checked too, so 0600 is the one mode that passes.
    EXPECT_EQ(std::filesystem::status(copies[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(lines->Contains(LogLevel::Warning, "The cloud identity for " + reset.url() +
                                                       " was replaced; the old one is kept in " +
                                                       copies[0].string()));
}

TEST_F(HttpCloudBackendTest, TheUploadAtQuitIsSentButItsCompletionDropped) {
    auto backend = Backend();
    const std::string userId = SignIn(*backend)->userId;
    bool completed = false;
    backend->SetRawJsonValue("saves/" + userId, R"({"gold": 31})",
                             [&](CloudResult) { completed = true; });
    // Destroying the backend waits for the upload it was given, so the store can be read right
    // after. The drain then proves the completion was dropped: had it been left in the queue, it
    // would run now and set the flag.
    backend.reset();
    queue.Drain();
    EXPECT_FALSE(completed);
    EXPECT_EQ(server.store().FindAccount(userId, true)->save, R"({"gold": 31})");
}

TEST_F(HttpCloudBackendTest, ShuttingDownCutsARequestThatHangs) {
    // A server that accepts connections (the kernel does) and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // There is no accept call. Connecting and sending still succeed, so the request hangs while
    // waiting for its answer and not in the connect.
    ASSERT_EQ(::listen(silent, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    CloudConfig config;
    config.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    config.dataFolder = dir.path();
    // Ten minutes is far beyond the run of a test, so only the shutdown can end the request. Were
    // it not cut after the grace of 50 ms, the reset below would block.
    config.requestTimeout = std::chrono::minutes(10);
    config.shutdownGrace = std::chrono::milliseconds(50);
    auto backend = Backend(config);
    bool completed = false;
    backend->CheckAndFixDependencies([&](DependencyResult) { completed = true; });
    // A second call means that more than one completion is outstanding at the shutdown, and
    // neither may run.
    backend->CheckAndFixDependencies([&](DependencyResult) { completed = true; });
    // Gives the first request time to reach the server, so the shutdown meets one that is really
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    backend.reset();  // returns long before the ten-minute timeout
    queue.Drain();
    EXPECT_FALSE(completed);
    ::close(silent);
}

TEST_F(HttpCloudBackendTest, SpeaksHttpsWithAPrivateAuthority) {
    const test::Certificate cert = test::MakeSelfSignedCertificate(dir.path());
    CloudServerOptions options;
    options.tlsCertFile = cert.cert;
    options.tlsKeyFile = cert.key;
    test::LiveServer secure("sqlite:" + (dir.path() / "secure.db").string(), options);
    ASSERT_TRUE(secure.url().starts_with("https://"));

    CloudConfig config;
    config.url = secure.url();
    config.dataFolder = dir.path();
    {
        // Made from the config before it names an authority, so the handshake has to fail, and the
        // reason must mention SSL and not just a dead server.
        const auto untrusting = Backend(config);
        const DependencyResult result = Check(*untrusting);
        EXPECT_EQ(result.status, DependencyStatus::Unavailable) << "an unknown certificate";
        EXPECT_NE(result.description.find("SSL"), std::string::npos) << result.description;
    }
    // The server's own certificate is the authority here, since it is self-signed. The change
    // reaches only backends made after it, hence a new one.
    config.caCertFile = cert.cert;
    const auto backend = Backend(config);
    EXPECT_EQ(Check(*backend).status, DependencyStatus::Available);
    const auto user = SignIn(*backend);
    ASSERT_TRUE(user);
    EXPECT_TRUE(Upload(*backend, "saves/" + user->userId, R"({"gold": 2})").succeeded);
    EXPECT_EQ(Load(*backend, "saves/" + user->userId).second.rawJson, R"({"gold": 2})");
}

}  // namespace
}  // namespace dg::cloud
