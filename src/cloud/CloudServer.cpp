/*
 * Serves anonymous accounts and one save per user over HTTP or HTTPS, on top of a SaveStore. The
 * constructor chooses the transport, sets the limits and registers the routes; Bind must then take
 * the port before Run or Start begins serving. A save request passes through Authorize, which
 * compares the token's hash with a cached or stored one, before the save is read or written.
 * Handlers run on pool threads, and exceptions they let out become 503 or 500 answers. runMutex_
 * guards the flags by which Run and Stop agree on when serving has ended.
 */
#include "cloud/CloudServer.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "cloud/Crypto.h"

namespace dg::cloud {
namespace {

using nlohmann::json;

// httplib listens with a backlog of 5, compiled into the library; many clients connecting at
// once would see dropped handshakes and one-second retries. Linux lets a second listen() on
// the bound socket widen the queue.
template <class Base>
class ListeningServer : public Base {
  public:
    using Base::Base;
    // Needs a bound socket, so it has an effect only after a successful bind.
    void WidenBacklog(int backlog) { ::listen(this->svr_sock_, backlog); }
    // httplib closes its socket only when it has listened; a server stopped before that must
    // not leak the bound port.
    ~ListeningServer() override {
        // The exchange takes the descriptor out of the server, so it is closed once. After a
        // normal stop httplib has already put INVALID_SOCKET there, and closing the old number
        // again could hit a descriptor since reused elsewhere.
        const socket_t sock = this->svr_sock_.exchange(INVALID_SOCKET);
        if (sock != INVALID_SOCKET) {
            ::close(sock);
        }
    }
};

constexpr int kListenBacklog = 1024;
constexpr const char* kJson = "application/json";

// Statuses without a case of their own, 500 among them, get the default text, so there is a
// message for whatever httplib refuses by itself.
const char* Reason(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 401:
            return "missing or invalid token";
        case 403:
            return "this token belongs to another user";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "body too large";
        case 429:
            return "too many requests";
        case 503:
            return "storage unavailable";
        default:
            return "server error";
    }
}

void Answer(httplib::Response& res, int status, const std::string& error) {
    res.status = status;
    res.set_content(json{{"error", error}}.dump(), kJson);
}

// A JSON object and nothing else. accept() runs the parser without building a document, so a
// deeply nested body costs neither stack nor memory.
bool IsJsonObject(const std::string& body) {
    // The parser alone would also accept arrays and bare values, so the first character after JSON
    // whitespace must be '{'. An empty or blank body gives npos and is refused before body[first]
    // is evaluated.
    const size_t first = body.find_first_not_of(" \t\r\n");
    return first != std::string::npos && body[first] == '{' && json::accept(body);
}

// Returns a view into the header, so the caller must keep that string alive while using the token.
// The scheme is compared without regard to case, and an empty view means that no token was found.
std::string_view BearerToken(const std::string& header) {
    constexpr std::string_view kScheme = "bearer ";
    if (header.size() <= kScheme.size()) {
        return {};
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) {
            return {};
        }
    }
    std::string_view token(header);
    token.remove_prefix(kScheme.size());
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) {
        token.remove_suffix(1);
    }
    while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) {
        token.remove_prefix(1);
    }
    return token;
}

}  // namespace

ListenAddress ParseListenAddress(const std::string& text) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        // The character right after the bracket must be a colon. This is also what keeps the
        // substr for the port below within the text.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            throw std::invalid_argument("expected [IPv6]:PORT, got \"" + text + "\"");
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        // More than one colon means an IPv6 address without brackets, where the start of the port
        // would be ambiguous, so it is refused.
        if (colon == std::string::npos || text.find(':') != colon) {
            throw std::invalid_argument("expected ADDRESS:PORT, got \"" + text + "\"");
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    size_t used = 0;
    int number = -1;
    try {
        number = std::stoi(port, &used);
    } catch (const std::exception&) {
        // Text that is not a number or overflows an int leaves used at 0, which cannot equal the
        // length of a non-empty port. The same comparison refuses "80x", where used is 2 and the
        // length 3; an empty port needs its own test because both are 0.
        used = 0;
    }
    if (host.empty() || used != port.size() || port.empty() || number < 0 || number > 65535) {
        throw std::invalid_argument("expected ADDRESS:PORT with a port from 0 to 65535, got \"" +
                                    text + "\"");
    }
    return {host, number};
}

CloudServer::CloudServer(SaveStore& store, CloudServerOptions options, Log& log)
    : store_(store), options_(std::move(options)), log_(log), signups_(options_.signupsPerMinute) {
    // Either file name alone is enough to choose TLS, so a half-filled configuration ends in the
    // exception below and does not quietly serve plain HTTP.
    if (!options_.tlsCertFile.empty() || !options_.tlsKeyFile.empty()) {
        auto tls = std::make_unique<ListeningServer<httplib::SSLServer>>(
            options_.tlsCertFile.c_str(), options_.tlsKeyFile.c_str());
        if (!tls->is_valid()) {
            throw std::runtime_error("cannot load the TLS certificate \"" + options_.tlsCertFile +
                                     "\" with the key \"" + options_.tlsKeyFile + "\"");
        }
        http_ = std::move(tls);
    } else {
        http_ = std::make_unique<ListeningServer<httplib::Server>>();
    }
    // Zero or a negative setting becomes one thread; cast directly to size_t, a negative number
    // would turn into a huge one.
    const size_t threads = static_cast<size_t>(std::max(1, options_.threads));
    // httplib takes ownership of the queue it asks for. Its threads write to sockets whose peer
    // may be gone; they start with SIGPIPE blocked so a write fails with EPIPE instead of the
    // signal ending the process (a thread keeps the mask it was created with).
    http_->new_task_queue = [threads] {
        sigset_t pipe;
        sigset_t previous;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &previous);
        auto* pool = new httplib::ThreadPool(threads);
        // The mask belongs to the calling thread, so it is put back once the pool's threads have
        // inherited the blocked signal.
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return pool;
    };
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    http_->set_keep_alive_max_count(
        static_cast<size_t>(std::max(1, options_.keepAliveMaxRequests)));
    // Headers and body go out in two writes; without this, Nagle's algorithm meets the client's
    // delayed acknowledgement and a response waits 40 ms.
    http_->set_tcp_nodelay(true);
    // Saves are private: no proxy or browser cache may keep a copy.
    http_->set_default_headers({{"Cache-Control", "no-store"}});
    Routes();
}

CloudServer::~CloudServer() {
    // Stop comes before the join, since the thread started by Start does not end until serving
    // does. If Run was called directly there is no thread to join.
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CloudServer::Routes() {
    http_->Post("/v1/accounts/anonymous",
                [this](const httplib::Request& req, httplib::Response& res) { SignUp(req, res); });
    // The capture group becomes matches[1] in the handlers. An id with other characters or more
    // than 64 of them matches no route and is answered with 404 before any handler runs.
    http_->Get(R"(/v1/saves/([0-9A-Za-z-]{1,64}))",
               [this](const httplib::Request& req, httplib::Response& res) { GetSave(req, res); });
    http_->Put(R"(/v1/saves/([0-9A-Za-z-]{1,64}))",
               [this](const httplib::Request& req, httplib::Response& res) { PutSave(req, res); });
    http_->Get("/v1/health",
               [this](const httplib::Request&, httplib::Response& res) { Health(res); });

    http_->set_exception_handler([this](const httplib::Request& req, httplib::Response& res,
                                        std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const StoreError& e) {
            Report(LogLevel::Error, std::string("Storage failed during ") + req.method + " " +
                                        req.path + ": " + e.what());
            Answer(res, 503, Reason(503));
        } catch (const std::exception& e) {
            Report(LogLevel::Error,
                   std::string("Request ") + req.method + " " + req.path + " failed: " + e.what());
            Answer(res, 500, Reason(500));
        } catch (...) {
            Report(LogLevel::Error,
                   std::string("Request ") + req.method + " " + req.path + " failed");
            Answer(res, 500, Reason(500));
        }
    });
    // Every refusal, also those httplib gives by itself (413, 404), carries a JSON error.
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // A body that is already set is left alone, which preserves the specific messages
            // given to Answer and the status object that Health sends with its 503.
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Answer(res, res.status, Reason(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

void CloudServer::SignUp(const httplib::Request& req, httplib::Response& res) {
    // The limit is checked before an id or token is made, so a refused sign-up costs no storage
    // access.
    if (!signups_.Allow(req.remote_addr)) {
        res.set_header("Retry-After", std::to_string(signups_.RetryAfterSeconds(req.remote_addr)));
        Answer(res, 429, "too many sign-ups from this address, try again later");
        return;
    }
    const std::string userId = NewUserId();
    const std::string token = NewToken();
    // The store receives only the token's hash. The token itself goes out in this response and
    // cannot be read back from the store later.
    store_.CreateAccount(userId, hasher_.Hash(token));
    res.status = 201;
    res.set_content(json{{"userId", userId}, {"token", token}}.dump(), kJson);
}

// Returns the account when the token belongs to userId. Otherwise it has already written the
// refusal into res, so callers just return. Text that does not look like a token is turned away
// before the store is asked.
std::optional<StoredAccount> CloudServer::Authorize(const httplib::Request& req,
                                                    httplib::Response& res,
                                                    const std::string& userId, bool withSave) {
    const std::string header = req.get_header_value("Authorization");
    const std::string_view token = BearerToken(header);
    if (!LooksLikeToken(token)) {
        res.set_header("WWW-Authenticate", "Bearer");
        Answer(res, 401, Reason(401));
        return std::nullopt;
    }
    const std::string hash = hasher_.Hash(token);
    // The cache holds hashes but no saves, so the shortcut is open only to callers that do not
    // want the save. A missing or different cached hash is no refusal yet: the store is asked next
    // and has the final word.
    if (!withSave) {
        const std::optional<std::string> known = tokenHashes_.Find(userId);
        if (known && SameHash(*known, hash)) {
            return StoredAccount{*known, std::nullopt};
        }
    }
    std::optional<StoredAccount> account = store_.FindAccount(userId, withSave);
    if (account && SameHash(account->tokenHash, hash)) {
        tokenHashes_.Remember(userId, account->tokenHash);
        return account;
    }
    // Tells two failures apart: a token known for some account gets 403, while an unknown one gets
    // 401 and the header asking for credentials.
    if (store_.FindUserByTokenHash(hash)) {
        Answer(res, 403, Reason(403));
    } else {
        res.set_header("WWW-Authenticate", "Bearer");
        Answer(res, 401, Reason(401));
    }
    return std::nullopt;
}

void CloudServer::GetSave(const httplib::Request& req, httplib::Response& res) {
    const std::string userId = req.matches[1];
    // Asks for the save along with the account, so one lookup serves both the check and the
    // answer.
    const std::optional<StoredAccount> account = Authorize(req, res, userId, true);
    if (!account) {
        return;
    }
    if (!account->save) {
        Answer(res, 404, "no save uploaded for this user");
        return;
    }
    res.status = 200;
    res.set_content(*account->save, kJson);
}

void CloudServer::PutSave(const httplib::Request& req, httplib::Response& res) {
    const std::string userId = req.matches[1];
    // Authorization comes before the body check, so a caller without the right token learns
    // nothing about whether the body was acceptable.
    if (!Authorize(req, res, userId, false)) {
        return;
    }
    if (!IsJsonObject(req.body)) {
        Answer(res, 400, "the body must be one JSON object");
        return;
    }
    // The body is stored exactly as received, not rewritten by the JSON library, so GetSave can
    // hand back the same text.
    store_.PutSave(userId, req.body);
    res.status = 204;
}

void CloudServer::Health(httplib::Response& res) {
    try {
        store_.Ping();
        res.status = 200;
        res.set_content(R"({"status":"ok"})", kJson);
    } catch (const StoreError& e) {
        Report(LogLevel::Error, std::string("Health check: storage does not answer: ") + e.what());
        res.status = 503;
        res.set_content(R"({"status":"unavailable"})", kJson);
    }
}

int CloudServer::Bind(const std::string& host, int port) {
    int bound = port;
    // Port 0 lets the system pick a free port. The return value and boundTo_ carry the port
    // actually taken, which the caller needs in order to connect.
    if (port == 0) {
        bound = http_->bind_to_any_port(host);
    } else if (!http_->bind_to_port(host, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    }
    // http_ is held as the base server type, and the plain and TLS wrappers are separate classes,
    // so each cast succeeds only for its own transport.
    if (auto* plain = dynamic_cast<ListeningServer<httplib::Server>*>(http_.get())) {
        plain->WidenBacklog(kListenBacklog);
    } else if (auto* tls = dynamic_cast<ListeningServer<httplib::SSLServer>*>(http_.get())) {
        tls->WidenBacklog(kListenBacklog);
    }
    boundTo_ = host + ":" + std::to_string(bound);
    return bound;
}

bool CloudServer::Run() {
    {
        const std::lock_guard lock(runMutex_);
        // A stop requested before serving began counts as a clean end. Checking it and setting
        // running_ under one lock means Stop either prevents the start or sees that it must wait.
        if (stopRequested_) {
            return true;
        }
        running_ = true;
    }
    Report(LogLevel::Info, std::string("dinoguard-cloud serving ") +
                               (options_.tlsCertFile.empty() ? "http" : "https") + " on " +
                               boundTo_ + " with " + store_.Describe());
    const bool served = http_->listen_after_bind();
    bool stopped = false;
    {
        const std::lock_guard lock(runMutex_);
        running_ = false;
        stopped = stopRequested_;
    }
    runEnded_.notify_all();
    Report(LogLevel::Info, "dinoguard-cloud stopped");
    // An end brought about by Stop is a success whatever httplib returned; false is left for
    // serving that failed without being asked to stop.
    return served || stopped;
}

void CloudServer::Start() {
    // Run's result is dropped here. Start may be called once only, because assigning to a
    // std::thread that is still joinable terminates the process.
    thread_ = std::thread([this] { Run(); });
}

// Blocks until Run has returned, which in turn waits for the pool's threads, so calling it from a
// request handler would wait for itself. It returns at once when nothing is running.
void CloudServer::Stop() {
    std::unique_lock lock(runMutex_);
    stopRequested_ = true;
    // Run() may be between its check and httplib's start of listening, when stop() does nothing
    // yet: keep asking until it has returned.
    while (running_) {
        // The mutex is released around stop() because Run needs it to clear running_. The wait
        // then ends on Run's notification, or after 10 ms to ask again.
        lock.unlock();
        http_->stop();
        lock.lock();
        runEnded_.wait_for(lock, std::chrono::milliseconds(10), [this] { return !running_; });
    }
}

void CloudServer::Report(LogLevel level, const std::string& text) {
    // Request threads and the serving thread all log through here, so the lock keeps their writes
    // from overlapping.
    const std::lock_guard lock(logMutex_);
    log_.Write(level, text);
}

}  // namespace dg::cloud
