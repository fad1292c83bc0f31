/*
 * Serves HTTP or HTTPS on Boost.Asio, with one event loop per thread. The acceptor on the first
 * loop deals sockets out to the loops in turn; there a Session reads a request, passes it to the
 * CloudApi, writes the answer, and then waits for another request or closes. Sessions stay alive
 * through their pending handlers, while Impl holds weak references and counts per address under
 * its mutex. Bind has to succeed before Run or Start; Run blocks until Stop is called, then drains
 * the connections and joins the threads.
 */
#include "cloud/CloudServer.h"

#include <sys/resource.h>

#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace dg::cloud {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using ErrorCode = boost::system::error_code;

constexpr int kListenBacklog = 1024;
// Also added to the session buffer's maximum, on top of the header and body limits.
constexpr size_t kFirstReadBytes = 4096;
// After a refusal the client may still be sending its body; closing at once would reset the
// connection and lose the answer. What it still sends is read and thrown away, within bounds.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr size_t kLingerBytes = 4 * 1024 * 1024;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

}  // namespace

// What the server keeps of the connections: how many per address, and a way to reach each one
// when the server stops.
class Connection {
  public:
    virtual ~Connection() = default;
    virtual void Start() = 0;
    // From any thread: close it if it waits for a request, else end it after its answer.
    virtual void Drain() = 0;
    // From any thread: close it now.
    virtual void Cut() = 0;
};

// Members are initialised in the order they are declared: `options` must stay ahead of `api`,
// `threads` and `loops`, which are built from it, and `loops` ahead of the acceptor and timer that
// run on the first loop.
struct CloudServer::Impl {
    Impl(SaveStore& store, CloudServerOptions opts, Log& log)
        : options(std::move(opts)),
          api(store, options.signupsPerMinute, CorsPolicy(options.allowedOrigins), log),
          description(store.Describe()) {
        // Either name alone asks for TLS, so a half-filled pair ends in LoadTls's exception
        // instead of quietly serving plain http.
        if (!options.tlsCertFile.empty() || !options.tlsKeyFile.empty()) {
            LoadTls();
        }
    }

    void LoadTls();
    void Accept();
    void Accepted(const ErrorCode& error, tcp::socket socket);
    template <class Stream>
    void Open(Stream stream, std::string address);
    bool Admit(const std::string& address);
    void Closed(const std::string& address, Connection* connection);
    void ServeOnThreads();
    void DrainAndStop();

    const CloudServerOptions options;
    CloudApi api;
    const std::string description;
    // Empty means plain http; Accepted chooses the stream type by it.
    std::optional<ssl::context> tls;
    // At least one, because the acceptor is built on loops.front().
    const size_t threads = static_cast<size_t>(std::max(1, options.threads));
    // Written by the thread that stops the server and read from the loops' threads, hence atomic.
    std::atomic<bool> draining{false};
    std::string boundTo;

    mutable std::mutex mutex;
    std::condition_variable allClosed;
    std::unordered_map<std::string, int> perAddress;
    // Keyed by raw pointer because Closed is called from the session's destructor, when its weak
    // pointer can no longer be locked.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
    // True from the first failed accept until one succeeds, so a run of failures is logged once.
    bool acceptFailing = false;

    // Last, so that they go first: pending handlers (and the connections they own) are
    // destroyed with the event loops while everything above still stands.
    //
    // One event loop per thread, each connection on one loop: its handlers never change
    // threads nor queue behind a strand, which under load is most of a request's cost. The
    // acceptor and its timer live on the first loop, so their handlers are serial too.
    std::vector<std::unique_ptr<net::io_context>> loops = MakeLoops(threads);
    size_t nextLoop = 0;  // only touched by the acceptor's handlers
    tcp::acceptor acceptor{*loops.front()};
    net::steady_timer acceptRetry{acceptor.get_executor()};
    // Keep run() from returning on a loop that has no connection yet.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> pool;

    static std::vector<std::unique_ptr<net::io_context>> MakeLoops(size_t count) {
        std::vector<std::unique_ptr<net::io_context>> made;
        for (size_t i = 0; i < count; ++i) {
            // The hint of 1 tells Asio that a single thread runs this loop.
            made.push_back(std::make_unique<net::io_context>(1));
        }
        return made;
    }
};

namespace {

// One client connection, plain or TLS: reads one request at a time (pipelined ones wait in the
// buffer), answers in order, and keeps to the deadlines and limits of the options.
template <class Stream>
class Session : public Connection, public std::enable_shared_from_this<Session<Stream>> {
  public:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    // The buffer may grow to one full header and body plus one first read; beyond that it refuses
    // to grow, which bounds the memory a client can make it hold.
    Session(CloudServer::Impl& server, Stream stream, std::string address)
        : server_(server),
          limits_(server.options.limits),
          stream_(std::move(stream)),
          buffer_(limits_.maxHeaderBytes + limits_.maxBodyBytes + kFirstReadBytes),
          address_(std::move(address)) {}
    // The place in the per-address count is given back here and not in Close: it is held until the
    // last handler lets go of the session.
    ~Session() override { server_.Closed(address_, this); }

    // Accepted on the acceptor's loop: the connection begins on its own.
    void Start() override {
        net::dispatch(Tcp().get_executor(), [self = this->shared_from_this()] { self->Begin(); });
    }

    void Drain() override {
        net::dispatch(Tcp().get_executor(), [self = this->shared_from_this()] {
            // Cancelling makes the idle read fail, and its handler closes the connection. A
            // request already under way goes on, and Answer then sees the flag and turns
            // keep-alive off.
            self->draining_ = true;
            if (self->idle_) {
                self->Tcp().cancel();
            }
        });
    }

    void Cut() override {
        // Closing makes pending operations fail; their handlers then drop the last references to
        // the session.
        net::dispatch(Tcp().get_executor(),
                      [self = this->shared_from_this()] { self->Tcp().close(); });
    }

  private:
    // The TCP layer, also beneath TLS: deadlines, cancel and close act here for both kinds of
    // stream.
    beast::tcp_stream& Tcp() { return beast::get_lowest_layer(stream_); }
    void Begin() {
        if constexpr (kTls) {
            // The handshake gets its own deadline of the header's length, since a client that
            // connects and stays silent would otherwise hold its place.
            Tcp().expires_after(server_.options.headerTimeout);
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](const ErrorCode& error) {
                                        error ? self->Close() : self->WaitForRequest();
                                    });
        } else {
            WaitForRequest();
        }
    }

    // The server's flag also covers a connection admitted just before the stop but not yet listed
    // when DrainAndStop went through them.
    bool Draining() const { return draining_ || server_.draining; }

    void WaitForRequest() {
        if (Draining()) {
            return Close();
        }
        // A parser serves for one message only, so each request gets a fresh one, and the limits
        // must be set again.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
        parser_->body_limit(limits_.maxBodyBytes);
        if (buffer_.size() > 0) {
            return ReadHeader();  // a pipelined request is here already
        }
        // The header deadline starts with the request's first byte; until then the connection
        // is idle and may be closed by a stop.
        idle_ = true;
        Tcp().expires_after(server_.options.idleTimeout);
        stream_.async_read_some(
            buffer_.prepare(kFirstReadBytes),
            [self = this->shared_from_this()](const ErrorCode& error, size_t bytes) {
                self->idle_ = false;
                if (error) {
                    return self->Close();
                }
                self->buffer_.commit(bytes);
                self->ReadHeader();
            });
    }

    void ReadHeader() {
        Tcp().expires_after(server_.options.headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](const ErrorCode& error, size_t) {
                                    self->HeaderRead(error);
                                });
    }

    void HeaderRead(const ErrorCode& error) {
        if (error) {
            return Refuse(ReadErrorStatus(error));
        }
        // Judged on the header alone, before time and memory go into the body; zero means there is
        // nothing to refuse.
        if (const unsigned status = HeaderRefusal(parser_->get(), limits_)) {
            return Refuse(status);
        }
        if (parser_->is_done()) {
            return Answer();
        }
        // A client that sent "Expect: 100-continue" may hold its body back until told to go on, so
        // the interim answer goes out once the header has passed.
        if (!ExpectsContinue(parser_->get())) {
            return ReadBody();
        }
        Tcp().expires_after(server_.options.writeTimeout);
        // Kept in a member because the message must outlive the asynchronous write.
        continue_.emplace(http::status::continue_, parser_->get().version());
        http::async_write(stream_, *continue_,
                          [self = this->shared_from_this()](const ErrorCode& error, size_t) {
                              error ? self->Close() : self->ReadBody();
                          });
    }

    void ReadBody() {
        // Set once for the whole body, so a client trickling bytes cannot extend it.
        Tcp().expires_after(server_.options.bodyTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const ErrorCode& error, size_t) {
                             error ? self->Refuse(ReadErrorStatus(error)) : self->Answer();
                         });
    }

    void Answer() {
        // Handle runs right on the loop's thread, so the other connections of this loop wait until
        // it returns.
        response_ = server_.api.Handle(parser_->get(), address_);
        const bool keepAlive = parser_->get().keep_alive() && !Draining();
        response_.keep_alive(keepAlive);
        Write(keepAlive);
    }

    // Status 0 closes without an answer. Otherwise the connection ends after the answer, because
    // unread parts of the refused request may still follow and could not be told from a new one.
    void Refuse(unsigned status) {
        if (status == 0) {
            return Close();
        }
        response_ = server_.api.Refusal(status, &parser_->get());
        response_.keep_alive(false);
        Write(false);
    }

    // `response_` is a member so that it lives until the write is done; it must not be changed
    // before then.
    void Write(bool keepAlive) {
        Tcp().expires_after(server_.options.writeTimeout);
        http::async_write(
            stream_, response_,
            [self = this->shared_from_this(), keepAlive](const ErrorCode& error, size_t) {
                if (error) {
                    return self->Close();
                }
                keepAlive ? self->WaitForRequest() : self->Finish();
            });
    }

    // The last answer is out: tell the peer, then let it close its side first.
    void Finish() {
        // One deadline covers the whole farewell; Linger does not renew it. Over TLS the shutdown
        // exchange takes Linger's place.
        Tcp().expires_after(kLingerTime);
        if constexpr (kTls) {
            stream_.async_shutdown(
                [self = this->shared_from_this()](const ErrorCode&) { self->Close(); });
        } else {
            ErrorCode ignored;
            Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
            Linger();
        }
    }

    void Linger() {
        Tcp().async_read_some(net::buffer(discard_), [self = this->shared_from_this()](
                                                         const ErrorCode& error, size_t bytes) {
            self->discarded_ += bytes;
            // The peer closing its side arrives as an error and is the normal end. With 4096-byte
            // reads, 1024 full ones reach exactly 4 MiB and are still allowed; the next one
            // closes.
            if (error || self->discarded_ > kLingerBytes) {
                return self->Close();
            }
            self->Linger();
        });
    }

    // Starts no new operation, so once the pending handlers have returned nothing holds the
    // session and its destructor runs.
    void Close() {
        ErrorCode ignored;
        Tcp().socket().close(ignored);
    }

    CloudServer::Impl& server_;
    const RequestLimits limits_;
    Stream stream_;
    beast::flat_buffer buffer_;
    const std::string address_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    HttpResponse response_;
    bool idle_ = false;
    bool draining_ = false;
    std::array<char, 4096> discard_{};
    size_t discarded_ = 0;
};

}  // namespace

// Leaves TLS 1.2 and newer. Throws when either file cannot be loaded, which makes the server's
// constructor fail.
void CloudServer::Impl::LoadTls() {
    tls.emplace(ssl::context::tls_server);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                     ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                     ssl::context::single_dh_use);
    ErrorCode error;
    tls->use_certificate_chain_file(options.tlsCertFile, error);
    // The key is tried only after the certificate has loaded, so `error` keeps the first failure.
    if (!error) {
        tls->use_private_key_file(options.tlsKeyFile, ssl::context::pem, error);
    }
    if (error) {
        throw std::runtime_error("cannot load the TLS certificate \"" + options.tlsCertFile +
                                 "\" with the key \"" + options.tlsKeyFile +
                                 "\": " + error.message());
    }
}

void CloudServer::Impl::Accept() {
    // Takes the loops in turn: with three, connections go to 0, 1, 2, 0 and so on. The socket
    // belongs to the chosen loop, but the handler runs on the acceptor's.
    net::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this](const ErrorCode& error, tcp::socket socket) {
        Accepted(error, std::move(socket));
    });
}

void CloudServer::Impl::Accepted(const ErrorCode& error, tcp::socket socket) {
    // The chain of accepts ends here on a stop. The second test catches an accept that had
    // completed before the acceptor was closed but is handled after it.
    if (error == net::error::operation_aborted || !acceptor.is_open()) {
        return;
    }
    if (error) {
        // Out of file descriptors, mostly: try again shortly instead of spinning.
        if (!std::exchange(acceptFailing, true)) {
            api.Report(LogLevel::Warning, "Cannot accept connections: " + error.message());
        }
        acceptRetry.expires_after(kAcceptRetry);
        acceptRetry.async_wait([this](const ErrorCode& waited) {
            if (!waited) {
                Accept();
            }
        });
        return;
    }
    acceptFailing = false;
    ErrorCode ignored;
    const tcp::endpoint peer = socket.remote_endpoint(ignored);
    std::string address = peer.address().to_string();
    // Refused connections are closed without an HTTP answer, and accepting goes on.
    if (!Admit(address)) {
        socket.close(ignored);
        return Accept();
    }
    // Header and body go out in one buffer sequence, but the client's next request must not
    // wait for Nagle's algorithm either.
    socket.set_option(tcp::no_delay(true), ignored);
    beast::tcp_stream stream(std::move(socket));
    if (tls) {
        Open(ssl::stream<beast::tcp_stream>(std::move(stream), *tls), std::move(address));
    } else {
        Open(std::move(stream), std::move(address));
    }
    Accept();
}

template <class Stream>
void CloudServer::Impl::Open(Stream stream, std::string address) {
    // Copied because `address` is moved into the session, while the handler below still needs it.
    const std::string admitted = address;
    std::shared_ptr<Connection> connection;
    try {
        connection =
            std::make_shared<Session<Stream>>(*this, std::move(stream), std::move(address));
    } catch (const std::exception&) {
        // A session whose constructor threw has no destructor run, so the place Admit counted is
        // given back here.
        const std::lock_guard lock(mutex);
        if (--perAddress[admitted] <= 0) {
            perAddress.erase(admitted);
        }
        return;
    }
    {
        // Listed before Start, so a stop can reach the session from its first handler on. The
        // local pointer keeps it alive until Start has queued a handler with a reference of its
        // own.
        const std::lock_guard lock(mutex);
        connections.emplace(connection.get(), connection);
    }
    connection->Start();
}

// Counts the address on success, and Closed or Open's failure path must undo that once. Limits of
// zero or less are off. With a limit of 2 per address, the third connection finds a count of 2 and
// is refused.
bool CloudServer::Impl::Admit(const std::string& address) {
    const std::lock_guard lock(mutex);
    if (draining || (options.maxConnections > 0 &&
                     connections.size() >= static_cast<size_t>(options.maxConnections))) {
        return false;
    }
    int& count = perAddress[address];
    if (options.maxConnectionsPerAddress > 0 && count >= options.maxConnectionsPerAddress) {
        if (count == 0) {
            perAddress.erase(address);
        }
        return false;
    }
    ++count;
    return true;
}

// Called from the session's destructor and takes the mutex, so the last reference to a session
// must not be dropped by a thread that holds it.
void CloudServer::Impl::Closed(const std::string& address, Connection* connection) {
    {
        const std::lock_guard lock(mutex);
        connections.erase(connection);
        const auto found = perAddress.find(address);
        if (found != perAddress.end() && --found->second <= 0) {
            perAddress.erase(found);
        }
    }
    allClosed.notify_all();
}

void CloudServer::Impl::ServeOnThreads() {
    for (const auto& loop : loops) {
        // The guards come before the threads: run() returns at once on a loop without work.
        work.emplace_back(loop->get_executor());
    }
    // Posted so that the first Accept, like the later ones, runs on the acceptor's loop and
    // `nextLoop` needs no lock.
    net::post(acceptor.get_executor(), [this] { Accept(); });
    for (const auto& loop : loops) {
        pool.emplace_back([&context = *loop] { context.run(); });
    }
}

void CloudServer::Impl::DrainAndStop() {
    // Set first, so that Admit turns newcomers away and sessions stop keeping connections alive
    // before any of them is told to drain.
    draining = true;
    // The acceptor and its timer belong to the first loop, so they are closed there and not from
    // this thread.
    net::post(acceptor.get_executor(), [this] {
        ErrorCode ignored;
        acceptor.close(ignored);
        acceptRetry.cancel();
    });
    const auto everyConnection = [this](void (Connection::*what)()) {
        // Collected under the lock but called and released outside it: dropping the last reference
        // here runs Closed, which would deadlock on the mutex.
        std::vector<std::shared_ptr<Connection>> open;
        {
            const std::lock_guard lock(mutex);
            for (const auto& [key, weak] : connections) {
                if (auto connection = weak.lock()) {
                    open.push_back(std::move(connection));
                }
            }
        }
        for (const auto& connection : open) {
            ((*connection).*what)();
        }
    };
    everyConnection(&Connection::Drain);
    std::unique_lock lock(mutex);
    if (!allClosed.wait_for(lock, options.drainTimeout, [this] { return connections.empty(); })) {
        // everyConnection takes the mutex itself, so it must be free during the cut. Afterwards
        // the handlers get up to one more second to let go of their sessions.
        lock.unlock();
        everyConnection(&Connection::Cut);
        lock.lock();
        allClosed.wait_for(lock, std::chrono::seconds(1), [this] { return connections.empty(); });
    }
    lock.unlock();
    work.clear();
    for (const auto& loop : loops) {
        // Stopped outright, so a connection that is still open cannot hold up the joins; a handler
        // already running is still waited for.
        loop->stop();
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    pool.clear();
}

// IPv6 needs brackets: "[::1]:8080" gives host "::1" and port 8080, while "::1:8080" has several
// colons and is refused. Bad text throws std::invalid_argument.
ListenAddress ParseListenAddress(const std::string& text) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            throw std::invalid_argument("expected [IPv6]:PORT, got \"" + text + "\"");
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon) {
            throw std::invalid_argument("expected ADDRESS:PORT, got \"" + text + "\"");
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // `used` is how many characters stoi took: "80x" gives 2 of 3 and is refused. A number too
    // large for an int throws and leaves `number` at -1.
    size_t used = 0;
    int number = -1;
    try {
        number = std::stoi(port, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (host.empty() || used != port.size() || port.empty() || number < 0 || number > 65535) {
        throw std::invalid_argument("expected ADDRESS:PORT with a port from 0 to 65535, got \"" +
                                    text + "\"");
    }
    return {host, number};
}

CloudServer::CloudServer(SaveStore& store, CloudServerOptions options, Log& log)
    : impl_(std::make_unique<Impl>(store, std::move(options), log)) {}

// Stop comes first: without it the join would wait for a Run that nothing ends.
CloudServer::~CloudServer() {
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

int CloudServer::Bind(const std::string& host, int port) {
    ErrorCode error;
    tcp::resolver resolver(*impl_->loops.front());
    const auto found = resolver.resolve(
        host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (!error && found.empty()) {
        error = net::error::host_not_found;
    }
    tcp::acceptor& acceptor = impl_->acceptor;
    if (!error) {
        // Only the first address found is tried, even when the name resolves to several.
        const tcp::endpoint endpoint = found.begin()->endpoint();
        acceptor.open(endpoint.protocol(), error);
        if (!error) {
            // Lets a restarted server bind while connections of the previous run are still in
            // TIME_WAIT.
            acceptor.set_option(net::socket_base::reuse_address(true), error);
        }
        if (!error) {
            acceptor.bind(endpoint, error);
        }
        if (!error) {
            acceptor.listen(kListenBacklog, error);
        }
    }
    if (error) {
        // A failed Bind leaves the acceptor closed, which is what Run tests to see whether it can
        // serve.
        ErrorCode ignored;
        acceptor.close(ignored);
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 error.message());
    }
    // Asked from the socket, because port 0 lets the system choose one.
    const int bound = acceptor.local_endpoint().port();
    impl_->boundTo = host + ":" + std::to_string(bound);
    return bound;
}

// False only when nothing is bound; a stop requested beforehand counts as a normal end. Nothing
// here clears that request, so a stopped server does not serve again.
bool CloudServer::Run() {
    {
        const std::lock_guard lock(runMutex_);
        if (stopRequested_) {
            return true;
        }
        if (!impl_->acceptor.is_open()) {
            impl_->api.Report(LogLevel::Error, "dinoguard-cloud cannot serve: not bound");
            return false;
        }
        // Set under the same lock as the check above: a Stop either comes first and is seen there,
        // or finds `running_` true and waits.
        running_ = true;
    }
    impl_->api.Report(LogLevel::Info, std::string("dinoguard-cloud serving ") +
                                          (impl_->tls ? "https" : "http") + " on " +
                                          impl_->boundTo + " with " + impl_->description);
    impl_->ServeOnThreads();
    {
        std::unique_lock lock(runMutex_);
        runChanged_.wait(lock, [this] { return stopRequested_; });
    }
    impl_->DrainAndStop();
    impl_->api.Report(LogLevel::Info, "dinoguard-cloud stopped");
    {
        const std::lock_guard lock(runMutex_);
        running_ = false;
    }
    runChanged_.notify_all();
    return true;
}

void CloudServer::Start() {
    // Run's result is dropped here, so a missing Bind shows only in the log.
    thread_ = std::thread([this] { Run(); });
}

// Returns once Run has drained and joined its threads, or at once when it is not running. Calling
// it from a handler on one of the loops would deadlock, as Run joins that very thread.
void CloudServer::Stop() {
    std::unique_lock lock(runMutex_);
    stopRequested_ = true;
    runChanged_.notify_all();
    runChanged_.wait(lock, [this] { return !running_; });
}

// Counts sessions until they are destroyed, including those still lingering after their last
// answer.
size_t CloudServer::OpenConnections() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->connections.size();
}

// Raises the soft limit to the hard one, which needs no privileges; each connection takes a
// descriptor. On failure the old limit stays.
void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace dg::cloud
