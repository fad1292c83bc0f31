#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "CloudTestSupport.h"
#include "cloud/CloudApi.h"
#include "cloud/CloudServer.h"
#include "cloud/Crypto.h"
#include "cloud/HttpFraming.h"
#include "cloud/SaveStore.h"

namespace dg::cloud {
namespace {

using nlohmann::json;
using test::RawConnection;
using test::Statuses;

std::string Request(const std::string& head, const std::string& body = {}) {
    return head + "\r\n\r\n" + body;
}

// What a strange client may send, read by the same checks the server applies, without a
// socket in the way.
class RequestFramingTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
    std::unique_ptr<SaveStore> store_ =
        OpenSaveStore("sqlite:" + (dir_.path() / "cloud.db").string());
    Log log_;
    CloudApi api_{*store_, 0, CorsPolicy({"https://play.example.org"}), log_};
};

TEST_F(RequestFramingTest, AnswersEveryFramingAsHttpSays) {
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<int> statuses;
    };
    const std::string header8k(8 * 1024, 'x');
    std::string manyFields = "GET /v1/health HTTP/1.1\r\nHost: a";
    for (int i = 0; i < 10000; ++i) {
        manyFields += "\r\nX-" + std::to_string(i) + ": 1";
    }
    std::string someFields = "GET /v1/health HTTP/1.1\r\nHost: a";
    for (int i = 0; i < 100; ++i) {
        someFields += "\r\nX-" + std::to_string(i) + ": 1";
    }
    const Case cases[] = {
        {"a bare POST has an empty body",
         Request("POST /v1/accounts/anonymous HTTP/1.1\r\nHost: a"),
         {201}},
        {"Content-Length -1",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nContent-Length: -1"),
         {400}},
        {"two different lengths",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2"),
         {400}},
        {"no Host", Request("GET /v1/health HTTP/1.1"), {400}},
        {"two Hosts", Request("GET /v1/health HTTP/1.1\r\nHost: a\r\nHost: b"), {400}},
        {"HTTP/1.0 needs no Host", Request("GET /v1/health HTTP/1.0"), {200}},
        {"an unknown transfer coding",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: foo"),
         {501}},
        {"a compressed chunked body",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip, chunked"),
         {501}},
        {"chunked twice",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n"
                 "Transfer-Encoding: chunked"),
         {400}},
        {"chunked beside a length",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n"
                 "Transfer-Encoding: chunked"),
         {400}},
        {"an Expect other than 100-continue",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nExpect: 200-ok\r\nContent-Length: 2",
                 "{}"),
         {417}},
        {"a header line above 8 KiB",
         Request("GET /v1/health HTTP/1.1\r\nHost: a\r\nX: " + header8k),
         {431}},
        {"10,000 header fields", Request(manyFields), {431}},
        {"100 small header fields", Request(someFields), {431}},
        {"a broken request line", Request("GET\r\nHost: a"), {400}},
        {"a body cut short waits for the rest",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nContent-Length: 3", "{}"),
         {}},
        {"a length above 64 KiB before any token",
         Request("PUT /v1/saves/u HTTP/1.1\r\nHost: a\r\nContent-Length: 65537"),
         {413}},
        {"an OPTIONS without Origin says what there is",
         Request("OPTIONS /v1/health HTTP/1.1\r\nHost: a"),
         {204}},
        {"an unknown method on a known path",
         Request("DELETE /v1/health HTTP/1.1\r\nHost: a"),
         {405}},
        {"an absolute target", Request("GET http://a/v1/health?x=1 HTTP/1.1\r\nHost: a"), {200}},
        {"pipelined requests are all answered, in order",
         Request("GET /v1/health HTTP/1.1\r\nHost: a") +
             Request("POST /v1/accounts/anonymous HTTP/1.1\r\nHost: a") +
             Request("GET /v1/nothing HTTP/1.1\r\nHost: a") +
             Request("GET /v1/health HTTP/1.1\r\nHost: a\r\nConnection: close") +
             Request("GET /v1/health HTTP/1.1\r\nHost: a"),
         {200, 201, 404, 200}},
        {"an error ends the connection",
         Request("GET /v1/health HTTP/1.1") + Request("GET /v1/health HTTP/1.1\r\nHost: a"),
         {400}},
        {"100-continue is answered before the body",
         Request("POST /v1/accounts/anonymous HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\n"
                 "Content-Length: 2",
                 "{}"),
         {100, 201}},
    };
    for (const Case& c : cases) {
        const std::string wire = AnswerRequests(api_, c.bytes, RequestLimits{});
        EXPECT_EQ(Statuses(wire), c.statuses) << c.what << "\n" << wire.substr(0, 400);
    }
}

TEST_F(RequestFramingTest, RefusesAChunkedBodyAbove64KiBBeforeAnyToken) {
    std::string chunked = "PUT /v1/saves/" + NewUserId() +
                          " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string chunk(16 * 1024, 'x');
    for (int i = 0; i < 64; ++i) {  // 1 MiB in 16 KiB chunks
        chunked += "4000\r\n" + chunk + "\r\n";
    }
    chunked += "0\r\n\r\n";
    const std::string wire = AnswerRequests(api_, chunked, RequestLimits{});
    EXPECT_EQ(Statuses(wire), std::vector<int>{413}) << wire;
}

TEST_F(RequestFramingTest, RefusesSavesWithNulOrBrokenUtf8) {
    const std::string user = NewUserId();
    const std::string token = NewToken();
    store_->CreateAccount(user, TokenHash(token));
    const auto put = [&](const std::string& body) {
        return Statuses(AnswerRequests(
            api_,
            Request("PUT /v1/saves/" + user + " HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " +
                        token + "\r\nContent-Length: " + std::to_string(body.size()),
                    body),
            RequestLimits{}));
    };
    using namespace std::string_literals;
    EXPECT_EQ(put("{\"gold\":1}\0<junk>"s), std::vector<int>{400}) << "a NUL after the object";
    EXPECT_EQ(put("{\"name\":\"a\0b\"}"s), std::vector<int>{400}) << "a NUL inside a string";
    EXPECT_EQ(put("{\"name\":\"\xc0\xaf\"}"), std::vector<int>{400}) << "an overlong form";
    EXPECT_EQ(put("{\"name\":\"\xed\xa0\x80\"}"), std::vector<int>{400}) << "a surrogate";
    EXPECT_EQ(put("{\"name\":\"\\u0000 \xc3\xa9\"}"), std::vector<int>{204})
        << "an escaped NUL and real UTF-8 are fine";
    EXPECT_EQ(store_->FindAccount(user, true)->save, "{\"name\":\"\\u0000 \xc3\xa9\"}");
}

TEST(CloudUtf8, TellsValidFromInvalid) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\xa6\x96"));  // é € 🦖
    for (const std::string_view bad :
         {"\x80", "\xc3", "\xe0\x80\xaf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xc3\x28"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << testing::PrintToString(std::string(bad));
    }
}

TEST_F(RequestFramingTest, AnswersCorsForTheListedOriginsOnly) {
    const auto wire = [&](const std::string& head) {
        return AnswerRequests(api_, Request(head), RequestLimits{});
    };
    const std::string preflight = wire(
        "OPTIONS /v1/saves/u HTTP/1.1\r\nHost: a\r\nOrigin: https://play.example.org\r\n"
        "Access-Control-Request-Method: PUT\r\nAccess-Control-Request-Headers: authorization");
    EXPECT_EQ(Statuses(preflight), std::vector<int>{204}) << preflight;
    EXPECT_NE(preflight.find("Access-Control-Allow-Origin: https://play.example.org"),
              std::string::npos);
    EXPECT_NE(preflight.find("Access-Control-Allow-Headers: Authorization, Content-Type"),
              std::string::npos);
    EXPECT_NE(preflight.find("Access-Control-Allow-Methods: GET, PUT, POST"), std::string::npos);

    const std::string stranger = wire(
        "OPTIONS /v1/saves/u HTTP/1.1\r\nHost: a\r\nOrigin: https://evil.example\r\n"
        "Access-Control-Request-Method: PUT");
    EXPECT_EQ(Statuses(stranger), std::vector<int>{403});
    EXPECT_EQ(stranger.find("Access-Control-Allow-Origin"), std::string::npos);

    const std::string health =
        wire("GET /v1/health HTTP/1.1\r\nHost: a\r\nOrigin: https://play.example.org");
    EXPECT_NE(health.find("Access-Control-Allow-Origin: https://play.example.org"),
              std::string::npos);
    EXPECT_NE(health.find("Vary: Origin"), std::string::npos);

    CloudApi any(*store_, 0, CorsPolicy({"*"}), log_);
    const std::string anyOrigin = AnswerRequests(
        any, Request("GET /v1/health HTTP/1.1\r\nHost: a\r\nOrigin: https://x.example"), {});
    EXPECT_NE(anyOrigin.find("Access-Control-Allow-Origin: *"), std::string::npos);
    EXPECT_EQ(anyOrigin.find("Access-Control-Allow-Credentials"), std::string::npos)
        << "never * together with credentials";
    EXPECT_THROW(CorsPolicy({"https://a.example/path"}), std::invalid_argument);
    EXPECT_THROW(CorsPolicy({"play.example.org"}), std::invalid_argument);
}

// The server itself, on a socket: limits and deadlines hold on a real connection.
class CloudServerConnectionsTest : public ::testing::Test {
  protected:
    void SetUp() override { test::BlockBrokenPipe(); }
    void Serve(CloudServerOptions options = {}) {
        server_ = std::make_unique<test::LiveServer>(
            "sqlite:" + (dir_.path() / "cloud.db").string(), std::move(options));
    }
    int Health() {
        RawConnection health(server_->port(), std::chrono::seconds(1));
        health.Send(Request("GET /v1/health HTTP/1.1\r\nHost: a\r\nConnection: close"));
        const std::vector<int> statuses = Statuses(health.Receive());
        return statuses.size() == 1 ? statuses[0] : -1;
    }

    test::TempDir dir_;
    std::unique_ptr<test::LiveServer> server_;
};

TEST_F(CloudServerConnectionsTest, IdleAndSlowClientsDoNotHoldUpOthers) {
    CloudServerOptions options;
    options.threads = 2;
    options.maxConnectionsPerAddress = 0;
    options.headerTimeout = std::chrono::milliseconds(300);
    Serve(options);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 500; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server_->port()));
        ASSERT_TRUE(idle.back()->connected());
    }
    // A server with a thread per connection would answer only after the idle ones timed out
    // (30 s): this one answers at once, within the second it is given.
    EXPECT_EQ(Health(), 200);

    RawConnection slow(server_->port(), std::chrono::seconds(5));
    const auto start = std::chrono::steady_clock::now();
    for (const char c : std::string("GET /v1/health HTTP/1.1\r\nHost: a\r\n")) {
        if (!slow.Send(std::string(1, c))) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) {
            break;
        }
    }
    slow.Receive();
    EXPECT_TRUE(slow.closedByPeer()) << "a header that trickles in is cut off at its deadline";
    EXPECT_EQ(Health(), 200);
}

TEST_F(CloudServerConnectionsTest, CapsTheConnectionsOfOneAddress) {
    CloudServerOptions options;
    options.maxConnectionsPerAddress = 3;
    Serve(options);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(server_->port()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection fourth(server_->port(), std::chrono::seconds(2));
    fourth.Send(Request("GET /v1/health HTTP/1.1\r\nHost: a"));
    EXPECT_EQ(fourth.Receive(), "");
    EXPECT_TRUE(fourth.closedByPeer()) << "the fourth connection is closed unanswered";
    held[0]->Send(Request("GET /v1/health HTTP/1.1\r\nHost: a"));
    EXPECT_EQ(Statuses(held[0]->ReceiveAnswer()), std::vector<int>{200});
    held.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Health(), 200) << "a closed connection frees its place";
}

TEST_F(CloudServerConnectionsTest, RefusesAChunkedMegabyteWithoutHoldingIt) {
    Serve();
    RawConnection upload(server_->port());
    upload.Send("PUT /v1/saves/" + NewUserId() +
                " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "4000\r\n" + std::string(16 * 1024, 'x') + "\r\n";
    for (int i = 0; i < 5; ++i) {  // 80 KiB of the megabyte, then the server must have answered
        upload.Send(chunk);
    }
    const std::string answer = upload.ReceiveAnswer();
    EXPECT_EQ(Statuses(answer), std::vector<int>{413}) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_EQ(Health(), 200);
}

TEST_F(CloudServerConnectionsTest, AnswersPipelinedRequestsAndABarePost) {
    Serve();
    RawConnection client(server_->port());
    client.Send(Request("POST /v1/accounts/anonymous HTTP/1.1\r\nHost: a") +
                Request("GET /v1/health HTTP/1.1\r\nHost: a") +
                Request("GET /v1/health HTTP/1.1\r\nHost: a\r\nConnection: close"));
    const std::string wire = client.Receive();
    EXPECT_EQ(Statuses(wire), (std::vector<int>{201, 200, 200})) << wire;
    EXPECT_TRUE(client.closedByPeer());
}

TEST_F(CloudServerConnectionsTest, StopLetsARequestInFlightFinishAndClosesIdleOnes) {
    Serve();
    RawConnection idle(server_->port());
    auto busy = std::make_unique<RawConnection>(server_->port());
    busy->Send("POST /v1/accounts/anonymous HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::thread stopper([&] { server_.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    busy->Send("{}");
    const std::string answer = busy->Receive();
    busy.reset();  // the server waits for the client to close its side too
    stopper.join();
    EXPECT_EQ(Statuses(answer), std::vector<int>{201}) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_EQ(idle.Receive(), "");
    EXPECT_TRUE(idle.closedByPeer());
}

}  // namespace
}  // namespace dg::cloud
