/*
 * Lets the cloud tests run a real server inside the test process and talk to it. LiveServer is the
 * centre: it owns a store, builds the server on it and reports the URL to connect to. Databases
 * and certificate files go into a folder per test, which has to outlive the server using them.
 * Answers are read through an HTTP client, or as raw text from a plain socket that is then split
 * up here.
 */
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cloud/CloudServer.h"
#include "cloud/SaveStore.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/log/Log.h"

namespace dg::cloud::test {

// A client writing to a server that has already answered (413) and closed must see EPIPE,
// not die of SIGPIPE.
inline void BlockBrokenPipe() {
    // The mask belongs to the calling thread and is inherited by threads it starts afterwards. A
    // blocked SIGPIPE stays pending, and the failed write returns an error that the HTTP client
    // can report.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// An empty folder named after the running test and the process id, so it can only be created while
// a test runs. Parameterised names contain slashes, which would nest folders, so they become
// underscores. The name is the same for a second TempDir in one test, which would wipe the first
// one's files: use one per test.
class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() /
                ("dinoguard-cloud-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx" in lower-case hex.
inline bool IsUuidV4(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Dashes must stand at these four places and nowhere else, so one comparison rejects both
        // a missing and a stray dash. isxdigit also accepts A to F, hence the separate upper-case
        // test.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (c == '-') || (!dash && !std::isxdigit(static_cast<unsigned char>(c))) ||
            std::isupper(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

// The connection URL of the PostgreSQL test database, or empty when none is configured.
inline std::string PostgresUrl() {
    const char* url = std::getenv("DINOGUARD_TEST_PG");
    return url ? url : "";
}

// A store and a server on 127.0.0.1 at a free port, serving on a thread of their own.
class LiveServer {
  public:
    LiveServer(const std::string& db, CloudServerOptions options = {}, Log* log = nullptr)
        : store_(OpenSaveStore(db)) {
        Start(std::move(options), log);
    }
    LiveServer(std::unique_ptr<SaveStore> store, CloudServerOptions options = {},
               Log* log = nullptr)
        : store_(std::move(store)) {
        Start(std::move(options), log);
    }
    ~LiveServer() {
        // The server was built on a reference to the store, so it has to be gone before the store
        // is.
        server_.reset();
        store_.reset();
    }

    int port() const { return port_; }
    std::string url() const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
    }
    SaveStore& store() { return *store_; }

  private:
    // The TLS flag is read before the options are moved away. Bind comes before Start because port
    // 0 lets the system choose, and the number it returns is what url() needs. A log passed in
    // must outlive this object; without one the server writes to log_.
    void Start(CloudServerOptions options, Log* log) {
        tls_ = !options.tlsCertFile.empty();
        server_ = std::make_unique<CloudServer>(*store_, std::move(options), log ? *log : log_);
        port_ = server_->Bind("127.0.0.1", 0);
        server_->Start();
    }

    Log log_;
    std::unique_ptr<SaveStore> store_;
    std::unique_ptr<CloudServer> server_;
    int port_ = 0;
    bool tls_ = false;
};

// Runs the main thread's side: drains completions until `done` holds or ten seconds passed.
inline bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done) {
    // The steady clock keeps the limit right when the system time is changed. Both the drain and
    // `done` run on the calling thread, so callbacks can set plain local variables that `done`
    // reads.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A port where nothing listens: bound, then released.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero here, so bind picks a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A bare TCP connection to 127.0.0.1, for what an HTTP client library would not send.
class RawConnection {
  public:
    explicit RawConnection(int port,
                           std::chrono::milliseconds receiveTimeout = std::chrono::seconds(5))
        : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{};
        // Splits the milliseconds into seconds and microseconds: 1500 ms becomes 1 s and 500000
        // µs.
        timeout.tv_sec = static_cast<time_t>(receiveTimeout.count() / 1000);
        timeout.tv_usec = static_cast<suseconds_t>((receiveTimeout.count() % 1000) * 1000);
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // False when the peer is gone.
    bool Send(std::string_view bytes) {
        // send may take only part of the bytes, so the rest is offered again until nothing is
        // left.
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }
    // What arrives until the peer closes, the receive timeout passes, or `enough` holds.
    std::string Receive(const std::function<bool(const std::string&)>& enough = {}) {
        std::string text;
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                // recv gives 0 for an orderly close and -1 for errors, where only a reset counts
                // as closed. A receive timeout leaves the flag false, which lets callers tell a
                // silent peer from one that hung up.
                closedByPeer_ = got == 0 || errno == ECONNRESET;
                return text;
            }
            text.append(chunk, static_cast<size_t>(got));
            if (enough && enough(text)) {
                return text;
            }
        }
    }
    // Waits for one whole answer without a body, or with a Content-Length body.
    std::string ReceiveAnswer() {
        return Receive([](const std::string& text) {
            const size_t end = text.find("\r\n\r\n");
            if (end == std::string::npos) {
                return false;
            }
            // A match after the blank line belongs to the body, so it counts as no length. The
            // name with its colon and space is 16 characters, and stoul stops at the line end.
            // With the blank line at 80 and a length of 20, the answer is whole at 80 + 4 + 20 =
            // 104 bytes.
            const size_t length = text.find("Content-Length: ");
            const size_t body = length == std::string::npos || length > end
                                    ? 0
                                    : std::stoul(text.substr(length + 16));
            return text.size() >= end + 4 + body;
        });
    }
    bool closedByPeer() const { return closedByPeer_; }

  private:
    int fd_;
    bool connected_ = false;
    bool closedByPeer_ = false;
};

// The status codes of the answers in `wire`, in order ("HTTP/1.1 204 ..." -> 204). Each answer
// is a header and as many body bytes as its Content-Length says.
inline std::vector<int> Statuses(const std::string& wire) {
    std::vector<int> statuses;
    size_t at = 0;
    // In "HTTP/1.1 204" the code starts at offset 9 and ends at 12, so at least 12 characters are
    // needed from `at`.
    while (wire.compare(at, 7, "HTTP/1.") == 0 && at + 12 <= wire.size()) {
        statuses.push_back(std::stoi(wire.substr(at + 9, 3)));
        const size_t end = wire.find("\r\n\r\n", at);
        // A header cut off before its blank line still has its status counted, but there is no
        // telling where a next answer would start.
        if (end == std::string::npos) {
            break;
        }
        const size_t length = wire.find("Content-Length: ", at);
        const size_t body =
            length == std::string::npos || length > end ? 0 : std::stoul(wire.substr(length + 16));
        at = end + 4 + body;
    }
    return statuses;
}

struct Certificate {
    std::filesystem::path cert;
    std::filesystem::path key;
};

// A self-signed certificate for 127.0.0.1, to serve https and to trust as its own authority.
inline Certificate MakeSelfSignedCertificate(const std::filesystem::path& dir) {
    const Certificate files{dir / "cert.pem", dir / "key.pem"};
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* x509 = X509_new();
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509), 24 * 3600);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
    // Clients that connect by IP address look for it in the alternative names, and CA:TRUE lets
    // the same certificate be trusted as the authority that signed it.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // The certificate takes a copy of the extension, so this one still has to be freed.
        X509_add_ext(x509, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers the names, dates, key and extensions, so signing comes after all of
    // them are set.
    X509_sign(x509, key, EVP_sha256());
    FILE* cert = std::fopen(files.cert.c_str(), "w");
    PEM_write_X509(cert, x509);
    std::fclose(cert);
    FILE* pem = std::fopen(files.key.c_str(), "w");
    PEM_write_PrivateKey(pem, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(pem);
    X509_free(x509);
    EVP_PKEY_free(key);
    return files;
}

}  // namespace dg::cloud::test
