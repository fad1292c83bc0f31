#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CloudTestSupport.h"
#include "cloud/CloudConfig.h"
#include "cloud/CloudServer.h"
#include "cloud/Crypto.h"
#include "cloud/SaveStore.h"
#include "cloud/SignupLimiter.h"
#include "cloud/TokenHashCache.h"
#include "platform/files/Files.h"

namespace dg::cloud {
namespace {

TEST(CloudCrypto, Base64UrlFollowsRfc4648WithoutPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Url(bytes), text) << bytes;
    }
}

TEST(CloudCrypto, IdentitiesAreRandomAndWellFormed) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string user = NewUserId();
        const std::string token = NewToken();
        EXPECT_TRUE(test::IsUuidV4(user)) << user;
        EXPECT_TRUE(LooksLikeToken(token)) << token;
        EXPECT_TRUE(seen.insert(user).second);
        EXPECT_TRUE(seen.insert(token).second);
    }
    EXPECT_FALSE(LooksLikeToken(NewToken() + "A"));
    EXPECT_FALSE(LooksLikeToken(std::string(43, '+')));
}

TEST(CloudCrypto, TokenHashIsSha256HexAndComparesWholeHashes) {
    EXPECT_EQ(TokenHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string token = NewToken();
    EXPECT_EQ(TokenHasher().Hash(token), TokenHash(token));
    EXPECT_TRUE(SameHash(TokenHash("abc"), TokenHash("abc")));
    EXPECT_FALSE(SameHash(TokenHash("abc"), TokenHash("abd")));
    EXPECT_FALSE(SameHash(TokenHash("abc"), TokenHash("abc").substr(0, 63)));
    EXPECT_FALSE(SameHash("", TokenHash("abc")));
}

TEST(SignupLimiter, RefillsEvenlyPerAddress) {
    SignupLimiter limiter(30);
    const auto t0 = SignupLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
    }
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
    EXPECT_EQ(limiter.RetryAfterSeconds("10.0.0.1", t0), 2);
    EXPECT_TRUE(limiter.Allow("10.0.0.2", t0));  // another address has its own bucket
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(1)));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(2)));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(2)));
    // A full minute later the whole burst is back, never more.
    const auto later = t0 + std::chrono::minutes(10);
    int allowed = 0;
    while (limiter.Allow("10.0.0.1", later)) {
        ++allowed;
    }
    EXPECT_EQ(allowed, 30);
}

TEST(SignupLimiter, ZeroMeansNoLimit) {
    SignupLimiter limiter(0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(limiter.Allow("10.0.0.1"));
    }
}

TEST(SignupLimiter, ManyAddressesDoNotGrowTheTableForever) {
    SignupLimiter limiter(5);
    auto now = SignupLimiter::Clock::time_point{} + std::chrono::hours(1);
    // Every address spends one sign-up and comes back full after a minute: old entries go.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 5000; ++i) {
            ASSERT_TRUE(limiter.Allow(std::to_string(round * 100000 + i), now));
        }
        now += std::chrono::minutes(2);
    }
    EXPECT_LT(limiter.TrackedAddresses(), 12000u);
}

TEST(TokenHashCache, RemembersUpToItsCapacity) {
    TokenHashCache cache(2);
    EXPECT_FALSE(cache.Find("a"));
    cache.Remember("a", "hash-a");
    cache.Remember("b", "hash-b");
    cache.Remember("a", "hash-a");  // already known: nothing is dropped
    EXPECT_EQ(cache.Find("a"), "hash-a");
    EXPECT_EQ(cache.Find("b"), "hash-b");
    cache.Remember("c", "hash-c");
    EXPECT_EQ(cache.Find("c"), "hash-c");
    EXPECT_FALSE(cache.Find("a")) << "full: it started over";
}

TEST(CloudServerOptions, ListenAddresses) {
    struct Case {
        std::string text;
        std::string host;
        int port;  // -1: refused
    };
    const Case cases[] = {
        {"127.0.0.1:8787", "127.0.0.1", 8787},
        {"0.0.0.0:0", "0.0.0.0", 0},
        {"[::1]:443", "::1", 443},
        {"localhost:80", "localhost", 80},
        {"127.0.0.1", "", -1},
        {":8787", "", -1},
        {"127.0.0.1:70000", "", -1},
        {"127.0.0.1:80x", "", -1},
        {"::1:80", "", -1},
        {"[::1]80", "", -1},
    };
    for (const Case& c : cases) {
        if (c.port < 0) {
            EXPECT_THROW(ParseListenAddress(c.text), std::invalid_argument) << c.text;
            continue;
        }
        const ListenAddress address = ParseListenAddress(c.text);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

TEST(CloudStorage, PasswordsStayOutOfDescriptions) {
    EXPECT_EQ(WithoutPassword("postgresql://game:s3cret@db.example/cloud"),
              "postgresql://game@db.example/cloud");
    EXPECT_EQ(WithoutPassword("postgresql://db.example/cloud?user=game&password=s3cret&x=1"),
              "postgresql://db.example/cloud?user=game&password=***&x=1");
    EXPECT_EQ(WithoutPassword("postgresql://game:s3cret@db.example:5432/cloud"),
              "postgresql://game@db.example:5432/cloud");
    EXPECT_EQ(WithoutPassword("postgresql://game@db.example:5432/cloud"),
              "postgresql://game@db.example:5432/cloud");
    EXPECT_EQ(WithoutPassword("sqlite:/var/lib/cloud.db"), "sqlite:/var/lib/cloud.db");
    EXPECT_THROW(OpenSaveStore("mysql://game:s3cret@db/cloud"), std::invalid_argument);
    try {
        OpenSaveStore("mysql://game:s3cret@db/cloud");
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
    EXPECT_THROW(OpenSaveStore("sqlite:"), std::invalid_argument);
}

TEST(CloudConfig, ServerUrls) {
    struct Case {
        std::string url;
        std::string schemeHostPort;  // empty: refused
        std::string basePath;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787", ""},
        {"https://cloud.example.org/", "https://cloud.example.org", ""},
        {"https://cloud.example.org:8443/dinoguard/", "https://cloud.example.org:8443",
         "/dinoguard"},
        {"http://[::1]:8787", "http://[::1]:8787", ""},
        {"ftp://cloud.example.org", "", ""},
        {"https://user:pw@cloud.example.org", "", ""},
        {"https://cloud.example.org/?x=1", "", ""},
        {"https://cloud.example.org:99999", "", ""},
        {"cloud.example.org", "", ""},
        {"http://[::1]", "http://[::1]", ""},
        {"http://cloud.example.org:", "", ""},
        {"http://[zz]:1", "", ""},
        {"http://[::1]x", "", ""},
        {"https://cloud.example.org/a b", "", ""},
        {"https://", "", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ServerUrl> server = ParseServerUrl(c.url, error);
        if (c.schemeHostPort.empty()) {
            EXPECT_FALSE(server) << c.url;
            EXPECT_NE(error.find(c.url), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(server) << c.url << ": " << error;
        EXPECT_EQ(server->schemeHostPort, c.schemeHostPort);
        EXPECT_EQ(server->basePath, c.basePath);
    }
}

TEST(CloudConfig, CommandLineWinsThenSettingsFile) {
    test::TempDir dir;
    const auto file = dir.path() / "cloud.json";
    struct Case {
        const char* fileText;  // nullptr: no file
        std::string commandLine;
        std::string url;
        std::string caCertFile;
        std::string problem;  // a part of it
    };
    const Case cases[] = {
        {nullptr, "", "", "", "--cloud-url"},
        {nullptr, "http://127.0.0.1:1", "http://127.0.0.1:1", "", ""},
        {R"({"url": "https://a.example"})", "http://127.0.0.1:1", "http://127.0.0.1:1", "", ""},
        {R"({"url": "https://a.example"})", "", "https://a.example", "", ""},
        {R"({"url": "https://a.example", "caCertFile": "/etc/ca.pem"})", "", "https://a.example",
         "/etc/ca.pem", ""},
        {R"({"url": 5})", "", "", "", "has no \"url\" text"},
        {R"({"url": "https://a.example", "caCertFile": 1})", "", "", "", "caCertFile"},
        {R"({"url": "https://a.ex)", "", "", "", "is not a JSON object"},
        {R"(["https://a.example"])", "", "", "", "is not a JSON object"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.fileText) {
            ASSERT_TRUE(files::WriteFileAtomic(file, c.fileText).ok);
        }
        const CloudConfig config = LoadCloudConfig(dir.path(), c.commandLine);
        EXPECT_EQ(config.url, c.url) << (c.fileText ? c.fileText : "no file");
        EXPECT_EQ(config.caCertFile, c.caCertFile);
        EXPECT_EQ(config.dataFolder, dir.path());
        if (c.problem.empty()) {
            EXPECT_EQ(config.problem, "");
        } else {
            EXPECT_NE(config.problem.find(c.problem), std::string::npos) << config.problem;
        }
        if (c.fileText) {
            EXPECT_EQ(files::ReadFile(file).value_or(""), c.fileText) << "the file is left alone";
        }
    }
}

}  // namespace
}  // namespace dg::cloud
