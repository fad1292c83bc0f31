/*
 * Runs the save server over real HTTP on loopback and checks its answers, headers and stored data.
 * The parameterised tests share a fixture that opens a database, starts a LiveServer on it and
 * sends requests through one client; tests of saves begin with a sign-up and use the returned id
 * and token in the calls that follow. A restart swaps server and client while the database stays.
 * Two plain tests at the end build their own servers, one over a failing store and one over TLS.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "CloudTestSupport.h"
#include "cloud/CloudServer.h"
#include "cloud/Crypto.h"
#include "cloud/SaveStore.h"

namespace dg::cloud {
namespace {

using nlohmann::json;
using test::LiveServer;

struct Account {
    std::string userId;
    std::string token;
};

httplib::Headers Bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

// The server's storage: a SQLite file, or the PostgreSQL test database when one is configured.
class CloudServerTest : public ::testing::TestWithParam<std::string> {
  protected:
    // GTEST_SKIP returns from here before Restart, so a skipped run has neither server nor client;
    // gtest then leaves out the test body as well.
    void SetUp() override {
        test::BlockBrokenPipe();
        if (GetParam() == "postgresql") {
            db_ = test::PostgresUrl();
            if (db_.empty()) {
                GTEST_SKIP() << "DINOGUARD_TEST_PG is not set (scripts/start-test-postgres.sh)";
            }
        } else {
            db_ = "sqlite:" + (dir_.path() / "cloud.db").string();
        }
        Restart();
    }

    // Keeps db_, so the new server finds what the old one stored. The old server goes first, which
    // destroys its store before the same database is opened again. The client has to be rebuilt
    // too, because each server binds to a port the system picks and the old URL is dead.
    void Restart(CloudServerOptions options = {}) {
        server_.reset();
        server_ = std::make_unique<LiveServer>(db_, std::move(options));
        client_ = std::make_unique<httplib::Client>(server_->url());
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and don't compile in a
    // function that returns an Account. Without an answer the caller gets empty strings, in a test
    // already marked as failed.
    Account SignUp() {
        const auto res = client_->Post("/v1/accounts/anonymous");
        EXPECT_TRUE(res);
        if (!res) {
            return {};
        }
        EXPECT_EQ(res->status, 201) << res->body;
        const json body = json::parse(res->body);
        return {body.at("userId").get<std::string>(), body.at("token").get<std::string>()};
    }
    httplib::Result Put(const Account& owner, const std::string& token, const std::string& body) {
        return client_->Put("/v1/saves/" + owner.userId, Bearer(token), body, "application/json");
    }
    httplib::Result Get(const Account& owner, const std::string& token) {
        return client_->Get("/v1/saves/" + owner.userId, Bearer(token));
    }
    // Folds the outcome into one string, so a single comparison covers status and body: a missing
    // save reads "status 404" and can't equal the expected JSON.
    std::string Stored(const Account& owner) {
        const auto res = Get(owner, owner.token);
        return res && res->status == 200 ? res->body : "status " + std::to_string(res->status);
    }

    // Members are destroyed in reverse order: client, server with its store, then the folder, so
    // the SQLite file is out of use before it is deleted.
    test::TempDir dir_;
    std::string db_;
    std::unique_ptr<LiveServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(CloudServerTest, SignUpGivesAFreshIdentityAndKeepsOnlyTheTokenHash) {
    const Account a = SignUp();
    const Account b = SignUp();
    EXPECT_TRUE(test::IsUuidV4(a.userId)) << a.userId;
    EXPECT_TRUE(LooksLikeToken(a.token));
    EXPECT_NE(a.userId, b.userId);
    EXPECT_NE(a.token, b.token);
    const auto stored = server_->store().FindAccount(a.userId, false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tokenHash, TokenHash(a.token));
}

TEST_P(CloudServerTest, UploadReplacesAndLoadReturnsTheRecord) {
    const Account a = SignUp();
    auto res = Get(a, a.token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << "nothing uploaded yet";
    EXPECT_EQ(json::parse(res->body).at("error"), "no save uploaded for this user");

    res = Put(a, a.token, R"({"gold": 640, "upgrades": [{"level": 3}]})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 204);
    // Compared as text and not as parsed JSON, so the body must come back byte for byte, spaces
    // included.
    EXPECT_EQ(Stored(a), R"({"gold": 640, "upgrades": [{"level": 3}]})");

    EXPECT_EQ(Put(a, a.token, R"({"gold": 700})")->status, 204);
    res = Get(a, a.token);
    EXPECT_EQ(res->body, R"({"gold": 700})") << "the whole node is replaced";
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
}

TEST_P(CloudServerTest, RestartKeepsAccountsAndSaves) {
    const Account a = SignUp();
    ASSERT_EQ(Put(a, a.token, R"({"gold": 5000})")->status, 204);
    Restart();
    EXPECT_EQ(Stored(a), R"({"gold": 5000})");
    EXPECT_EQ(Put(a, a.token, R"({"gold": 5001})")->status, 204) << "the token still counts";
}

TEST_P(CloudServerTest, RefusesRequestsWithoutTheOwnersToken) {
    const Account owner = SignUp();
    const Account other = SignUp();
    ASSERT_EQ(Put(owner, owner.token, R"({"gold": 1})")->status, 204);
    struct Case {
        std::string what;
        httplib::Headers headers;
        int status;
    };
    // A 401 means the server can't tell who is calling; a 403 means it knows the caller, who isn't
    // the owner. Only the last case carries a registered user's token, so only that one expects
    // 403.
    const Case cases[] = {
        {"no Authorization header", {}, 401},
        {"another scheme", {{"Authorization", "Basic " + owner.token}}, 401},
        {"an empty bearer", {{"Authorization", "Bearer "}}, 401},
        {"a malformed token", {{"Authorization", "Bearer " + owner.token + "x"}}, 401},
        {"a well-formed unknown token", Bearer(NewToken()), 401},
        {"the owner's user id as token", Bearer(owner.userId), 401},
        {"another user's valid token", Bearer(other.token), 403},
    };
    for (const Case& c : cases) {
        const auto get = client_->Get("/v1/saves/" + owner.userId, c.headers);
        ASSERT_TRUE(get) << c.what;
        EXPECT_EQ(get->status, c.status) << "GET with " << c.what;
        EXPECT_TRUE(json::parse(get->body).contains("error")) << get->body;
        EXPECT_EQ(get->body.find("\"gold\""), std::string::npos) << c.what;
        if (c.status == 401) {
            EXPECT_EQ(get->get_header_value("WWW-Authenticate"), "Bearer") << c.what;
        }
        const auto put = client_->Put("/v1/saves/" + owner.userId, c.headers, R"({"gold": 999999})",
                                      "application/json");
        ASSERT_TRUE(put) << c.what;
        EXPECT_EQ(put->status, c.status) << "PUT with " << c.what;
    }
    EXPECT_EQ(Stored(owner), R"({"gold": 1})") << "no refused upload got through";
    // A valid token for a user that does not exist is still someone else's token.
    const Account ghost{NewUserId(), other.token};
    // The status equals the one for an existing stranger's save, so a caller can't learn from it
    // whether a user id is registered.
    EXPECT_EQ(Get(ghost, other.token)->status, 403);
    EXPECT_EQ(client_->Get("/v1/saves/not%2Fa%2Fuser", Bearer(owner.token))->status, 404);
}

TEST_P(CloudServerTest, RefusesBodiesThatAreNotOneSmallJsonObject) {
    const Account a = SignUp();
    ASSERT_EQ(Put(a, a.token, R"({"gold": 1})")->status, 204);
    // The empty frame is 15 bytes, so 65536 - 15 = 65521 filler characters bring the object to
    // exactly 64 KiB, the largest body still accepted.
    const std::string frame = R"({"padding": ""})";
    std::string largest = R"({"padding": ")" + std::string(64 * 1024 - frame.size(), 'x') + "\"}";
    ASSERT_EQ(largest.size(), 64u * 1024);
    struct Case {
        std::string what;
        std::string body;
        int status;
    };
    // The 400 cases all stay below the size limit, so their content has to be what gets them
    // refused. The first 413 case is the opposite: `largest` plus a space is still valid JSON, so
    // only its size can count against it.
    const Case cases[] = {
        {"an empty body", "", 400},
        {"an array", "[1, 2]", 400},
        {"a string", R"("gold")", 400},
        {"a number", "42", 400},
        {"truncated JSON", R"({"gold": )", 400},
        {"trailing text", R"({"gold": 1} x)", 400},
        {"two objects", R"({} {})", 400},
        {"invalid UTF-8", "{\"name\": \"\xff\xfe\"}", 400},
        {"deep unclosed nesting",
         [] {
             // 12000 levels of 5 bytes make 60000 bytes, below the 65536 limit, so size doesn't
             // stop this body and the parsing has to cope with its depth.
             std::string deep;
             for (int i = 0; i < 12000; ++i) {
                 deep += R"({"a":)";
             }
             return deep;
         }(),
         400},
        {"one byte above 64 KiB", largest + " ", 413},
        {"a megabyte", std::string(1 << 20, ' '), 413},
    };
    for (const Case& c : cases) {
        const auto res = Put(a, a.token, c.body);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // With exceptions turned off, a body that isn't JSON parses to a discarded value without
        // "error", so the check fails for its case and the loop goes on.
        EXPECT_TRUE(json::parse(res->body, nullptr, false).contains("error")) << c.what;
    }
    EXPECT_EQ(Stored(a), R"({"gold": 1})") << "refused bodies leave the save alone";
    EXPECT_EQ(Put(a, a.token, largest)->status, 204) << "64 KiB exactly is allowed";
    EXPECT_EQ(Stored(a), largest);
}

TEST_P(CloudServerTest, LimitsSignUpsPerAddress) {
    CloudServerOptions options;
    // Options are handed over when a server is created, hence the restart. With 3 allowed per
    // minute, sign-ups one to three get 201 and the fourth 429; all come from loopback and count
    // for one address.
    options.signupsPerMinute = 3;
    Restart(options);
    for (int i = 0; i < 3; ++i) {
        SignUp();
    }
    const auto refused = client_->Post("/v1/accounts/anonymous");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_GE(std::stoi(refused->get_header_value("Retry-After")), 1);
    EXPECT_FALSE(json::parse(refused->body).contains("token"));
}

TEST_P(CloudServerTest, AnswersHealthAndUnknownRoutes) {
    const auto health = client_->Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(json::parse(health->body).at("status"), "ok");
    const auto unknown = client_->Get("/v2/anything");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(json::parse(unknown->body).at("error"), "not found");
}

// The parameter doubles as the name's suffix, as in
// Storage/CloudServerTest.RestartKeepsAccountsAndSaves/sqlite, so a gtest filter can pick one
// storage.
INSTANTIATE_TEST_SUITE_P(Storage, CloudServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// A storage that has lost its disk: the server must answer 503 and log why, with neither
// the token nor the save in the log.
class BrokenStore : public SaveStore {
  public:
    void CreateAccount(const std::string&, const std::string&) override { Fail(); }
    // Succeeds for whatever user id is asked for, with the hash of the known token. This lets a
    // PUT pass the ownership check and get as far as PutSave, where the failure under test
    // happens.
    std::optional<StoredAccount> FindAccount(const std::string&, bool) override {
        return StoredAccount{TokenHash(token), std::nullopt};
    }
    std::optional<std::string> FindUserByTokenHash(const std::string&) override { Fail(); }
    void PutSave(const std::string&, const std::string&) override { Fail(); }
    void Ping() override { Fail(); }
    std::string Describe() const override { return "broken"; }

    std::string token = NewToken();

  private:
    // Marked noreturn so that FindUserByTokenHash, which has to return a value, can consist of
    // this call alone.
    [[noreturn]] static void Fail() { throw StoreError("disk I/O error"); }
};

TEST(CloudServerStorageFailure, AnswersUnavailableAndLogsNoSecrets) {
    test::BlockBrokenPipe();
    Log log;
    const auto lines = log.Capture();
    auto store = std::make_unique<BrokenStore>();
    const std::string token = store->token;
    const std::string userId = NewUserId();
    const std::string body = R"({"secretGold": 123456})";
    {
        // The inner block destroys the server before the captured lines are read, and before the
        // log it writes to.
        LiveServer server(std::move(store), {}, &log);
        httplib::Client client(server.url());
        EXPECT_EQ(
            client.Put("/v1/saves/" + userId, Bearer(token), body, "application/json")->status,
            503);
        EXPECT_EQ(client.Post("/v1/accounts/anonymous")->status, 503);
        const auto health = client.Get("/v1/health");
        EXPECT_EQ(health->status, 503);
        EXPECT_EQ(json::parse(health->body).at("status"), "unavailable");
    }
    EXPECT_TRUE(lines->Contains(
        LogLevel::Error, "Storage failed during PUT /v1/saves/" + userId + ": disk I/O error"));
    EXPECT_TRUE(
        lines->Contains(LogLevel::Error, "Health check: storage does not answer: disk I/O error"));
    // The expected error line does name the path with the user id; the token and the uploaded JSON
    // may not appear at whatever level.
    for (const auto& line : lines->lines) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("secretGold"), std::string::npos) << line.text;
    }
}

TEST(CloudServerTls, ServesHttpsWithItsCertificate) {
    test::BlockBrokenPipe();
    test::TempDir dir;
    const test::Certificate cert = test::MakeSelfSignedCertificate(dir.path());
    CloudServerOptions options;
    options.tlsCertFile = cert.cert;
    options.tlsKeyFile = cert.key;
    LiveServer server("sqlite:" + (dir.path() / "cloud.db").string(), options);
    httplib::Client client(server.url());
    client.set_ca_cert_path(cert.cert);
    const auto health = client.Get("/v1/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    // The certificate file exists but the key file doesn't. The constructor itself has to throw,
    // before Bind or Start is reached.
    options.tlsKeyFile = (dir.path() / "missing.pem").string();
    auto store = OpenSaveStore("sqlite:" + (dir.path() / "other.db").string());
    Log log;
    EXPECT_THROW(CloudServer(*store, options, log), std::runtime_error);
}

}  // namespace
}  // namespace dg::cloud
