// dinoguard-cloud-load: a bounded load run against a dinoguard-cloud server on this machine.
// Signs up users, uploads saves, loads them back, checks every answer and reports throughput
// and latency. It talks to 127.0.0.1 only, and stops by itself after a bounded number of
// requests or seconds, whichever comes first.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Version.h"
#include "cloud/CloudServer.h"
#include "cloud/SaveStore.h"
#include "platform/log/SpdlogSink.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Filled by AddOptions, then adjusted before the workload starts: main raises users to at least
// connections, and StartLocalServer fills in target and, if it was empty, db. The phases read it
// from several threads, so it must not change while one runs.
struct Options {
    std::string target;  // a running server; empty starts one in this process
    std::string db;      // for the server started here
    int serverThreads = 128;
    int dbConnections = 32;
    int connections = 32;
    int users = 256;
    int uploads = 50000;
    int loads = 200000;
    double maxSeconds = 30;  // per phase
    int payloadBytes = 1500;
    int idleConnections = 0;  // held open, silent, through every phase
};

// Connections that never send a byte, as idle or stalled clients keep them: the server must
// answer everyone else as if they were not there.
class IdleConnections {
  public:
    // Stops at the first socket that cannot be opened or connected, without throwing. The caller
    // has to compare open() with the count it asked for.
    IdleConnections(int port, int count) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0 ||
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                // A socket that was created but could not connect is not in fds_ yet, so the
                // destructor would not close it.
                if (fd >= 0) {
                    ::close(fd);
                }
                break;
            }
            fds_.push_back(fd);
        }
    }
    ~IdleConnections() {
        for (const int fd : fds_) {
            ::close(fd);
        }
    }
    // The object owns its descriptors; a copy would close the same numbers a second time, perhaps
    // after they had been given to another file.
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;
    int open() const { return static_cast<int>(fds_.size()); }

  private:
    std::vector<int> fds_;
};

// One signed-up account and the client's view of its save. Within a phase a single worker touches
// a given user, and phases are joined before the next begins, so the fields need no lock.
struct User {
    std::string id;
    std::string token;
    // Empty until an upload has been answered with 204; Load then expects a 404 for this user.
    std::string lastBody;  // what the server must hand back
    // Counts upload attempts, not successes: Upload raises it before sending.
    int64_t version = 0;
};

// Totals of one phase. Lost and wrong requests are timed too, so done includes them and micros
// holds one entry for each request made, in microseconds.
struct PhaseResult {
    std::string name;
    int64_t done = 0;
    int64_t lost = 0;   // no answer at all
    int64_t wrong = 0;  // an answer other than the one due
    double seconds = 0;
    std::vector<uint32_t> micros;
};

// The first wrong answer of a run, printed once: enough to tell what went wrong.
void ReportFirstWrong(std::atomic<bool>& reported, const std::string& what,
                      const httplib::Response& res) {
    // Workers can get here at the same moment; exchange hands the old false to just one of them,
    // so one report is printed.
    if (!reported.exchange(true)) {
        std::fprintf(stderr, "first wrong answer: %s got HTTP %d %.200s\n", what.c_str(),
                     res.status, res.body.c_str());
    }
}

// "http://127.0.0.1:PORT" and nothing else: this tool never loads anybody else's machine.
bool IsLoopbackTarget(const std::string& target) {
    constexpr std::string_view kPrefix = "http://127.0.0.1:";
    // The min keeps substr from throwing when the target is shorter than the prefix; port is then
    // empty and the test below fails.
    const std::string_view port =
        std::string_view(target).substr(std::min(target.size(), kPrefix.size()));
    return target.starts_with(kPrefix) && !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writing to a connection the other end has closed raises SIGPIPE, which by default ends the
// process. With the signal blocked the write fails with an error instead, and the request can be
// counted as lost. The mask applies to the calling thread and is inherited by the threads it
// starts.
void BlockBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// A plausible progress record: eight upgrade tracks, stocks, statistics, padded to a size.
std::string SaveBody(const User& user, int payloadBytes) {
    // Built by hand: the client's own JSON work must not eat the machine it measures.
    std::string body = R"({"userId":")" + user.id + R"(","version":)" +
                       std::to_string(user.version) + R"(,"gold":)" +
                       std::to_string(1000 + user.version) +
                       R"(,"ammo":300,"rockets":6,"maxMapLevel":12,"upgrades":[)";
    // Levels shift with the version, so successive saves differ in more than one field: at version
    // 3, type 8 gets (3 + 8) % 10 = 1. The comma is left out after the eighth entry because JSON
    // allows no trailing one.
    for (int type = 1; type <= 8; ++type) {
        body += R"({"upgradeType":)" + std::to_string(type) + R"(,"level":)" +
                std::to_string((user.version + type) % 10) + (type < 8 ? "}," : "}");
    }
    body += R"(],"totalKills":4321,"ammoDamage":1.5,"padding":")";
    const size_t closing = 2;  // "}
    // Pads to exactly payloadBytes: with 300 bytes so far and 1500 asked, 1198 fill characters and
    // the 2 closing ones are added. A record already too long is left unpadded, since the unsigned
    // subtraction would wrap round, so a small --payload-bytes yields a larger body.
    if (static_cast<size_t>(payloadBytes) > body.size() + closing) {
        body.append(static_cast<size_t>(payloadBytes) - body.size() - closing, 'x');
    }
    body += "\"}";
    return body;
}

httplib::Headers Auth(const User& user) {
    return {{"Authorization", "Bearer " + user.token}};
}

// Each worker makes one client per phase. Keep-alive reuses its connection, so the figures show
// requests rather than connection set-up, and no-delay stops small writes from waiting for earlier
// ones to be acknowledged. The timeouts turn a silent server into an empty result, which the
// phases count as lost.
std::unique_ptr<httplib::Client> Connect(const std::string& target) {
    auto client = std::make_unique<httplib::Client>(target);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(std::chrono::seconds(5));
    client->set_read_timeout(std::chrono::seconds(10));
    client->set_write_timeout(std::chrono::seconds(10));
    return client;
}

// Runs `request(client, worker, index)` on `connections` threads until `total` requests are
// done, a worker has done `quota(worker)`, or the time is up. Worker w owns the users w,
// w + connections, ...: their expected contents are known without any sharing.
template <class Request, class Quota>
PhaseResult RunPhase(const std::string& name, const Options& options, int64_t total,
                     const Quota& quota, const Request& request) {
    PhaseResult result{name, 0, 0, 0, 0, {}};
    // A shared ticket counter. It runs past total, because a worker draws a ticket before learning
    // that none is left; it is therefore no count of the requests done.
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> lost{0};
    std::atomic<int64_t> wrong{0};
    // One list per worker, so timings are recorded without a lock. The outer vector must keep its
    // size while the threads hold references into it.
    std::vector<std::vector<uint32_t>> micros(static_cast<size_t>(options.connections));
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.maxSeconds));
    std::vector<std::thread> threads;
    for (int w = 0; w < options.connections; ++w) {
        threads.emplace_back([&, w] {
            BlockBrokenPipe();
            const auto client = Connect(options.target);
            auto& mine = micros[static_cast<size_t>(w)];
            // Room for an even share, so the list seldom grows during the measurement: 50000
            // requests on 32 connections reserve 1563 entries. A faster worker may take more, and
            // its list then grows.
            mine.reserve(static_cast<size_t>(total / options.connections + 1));
            const int64_t limit = quota(w);
            for (int64_t i = 0; i < limit; ++i) {
                // The deadline is looked at between requests only, so one already under way is
                // finished and a phase can overrun its limit by that long.
                if (next.fetch_add(1) >= total || Clock::now() >= deadline) {
                    return;
                }
                const auto before = Clock::now();
                // The request gets the worker's own index i, not the shared ticket, which keeps it
                // within the users that worker owns. It returns a negative number for no answer, 0
                // for the right answer and a positive number for a wrong one.
                const int outcome = request(*client, w, i);
                mine.push_back(static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before)
                        .count()));
                if (outcome < 0) {
                    ++lost;
                } else if (outcome > 0) {
                    ++wrong;
                }
            }
        });
    }
    // The lists and counters are read after all workers have ended. The time measured next thus
    // runs to the end of the slowest worker, and includes starting the threads and connecting.
    for (auto& t : threads) {
        t.join();
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& m : micros) {
        result.micros.insert(result.micros.end(), m.begin(), m.end());
    }
    result.done = static_cast<int64_t>(result.micros.size());
    result.lost = lost;
    result.wrong = wrong;
    return result;
}

// Returns the p-th percentile in milliseconds, or 0 without samples. It reorders the caller's
// vector, as nth_element sorts just far enough to put the k-th smallest at its place.
double Percentile(std::vector<uint32_t>& micros, double p) {
    if (micros.empty()) {
        return 0;
    }
    // With 5 samples and p = 0.50, k is 2, the third smallest. The min keeps k inside the vector
    // for p = 1.
    const size_t k = std::min(micros.size() - 1, static_cast<size_t>(p * micros.size()));
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(k), micros.end());
    return micros[k] / 1000.0;
}

// Takes the result by non-const reference because Percentile reorders micros; the samples
// themselves stay the same.
void Print(PhaseResult& r) {
    const double rate = r.seconds > 0 ? r.done / r.seconds : 0;
    const double p50 = Percentile(r.micros, 0.50);
    const double p99 = Percentile(r.micros, 0.99);
    const double max =
        r.micros.empty() ? 0 : *std::max_element(r.micros.begin(), r.micros.end()) / 1000.0;
    std::printf(
        "%-8s %8lld requests in %6.2f s = %9.0f/s  p50 %6.2f ms  p99 %6.2f ms  "
        "max %7.2f ms  lost %lld  wrong %lld\n",
        r.name.c_str(), static_cast<long long>(r.done), r.seconds, rate, p50, p99, max,
        static_cast<long long>(r.lost), static_cast<long long>(r.wrong));
}

// Checks one phase against a rate and a fixed latency bound, and prints the verdict. A phase with
// no requests has rate 0 and misses a positive goal, so a run with --uploads 0 cannot meet the
// upload goal.
bool Goal(const PhaseResult& r, double perSecond) {
    constexpr double kP99Ms = 10.0;
    // A copy, because Percentile reorders what it is given and the result is const here.
    std::vector<uint32_t> micros = r.micros;
    const double rate = r.seconds > 0 ? r.done / r.seconds : 0;
    const double p99 = Percentile(micros, 0.99);
    const bool met = rate >= perSecond && p99 < kP99Ms && r.lost == 0 && r.wrong == 0;
    std::printf("goal %-8s >= %.0f/s, p99 < %.0f ms, nothing lost or wrong: %s\n", r.name.c_str(),
                perSecond, kP99Ms, met ? "met" : "MISSED");
    return met;
}

void AddOptions(CLI::App& app, Options& options) {
    app.set_version_flag("--version", std::string("dinoguard-cloud-load ") + dg::kVersion);
    app.add_option("--target", options.target,
                   "a running server, http://127.0.0.1:PORT (default: start one here)");
    app.add_option("--db", options.db,
                   "storage of the server started here (default: a temporary SQLite file)");
    app.add_option("--server-threads", options.serverThreads,
                   "connections the server started here serves at once")
        ->capture_default_str();
    app.add_option("--db-connections", options.dbConnections,
                   "database connections of the server started here")
        ->capture_default_str();
    // The lower bound of 1 matters: the number of connections is a divisor in RunPhase and in
    // Workload::OwnedCount.
    app.add_option("--connections", options.connections, "client connections")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--users", options.users, "users signed up first")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--uploads", options.uploads, "saves uploaded in the upload phase")
        ->capture_default_str()
        ->check(CLI::Range(0, 10000000));
    app.add_option("--loads", options.loads, "saves loaded back in the load phase")
        ->capture_default_str()
        ->check(CLI::Range(0, 10000000));
    app.add_option("--max-seconds", options.maxSeconds, "time limit of each phase")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--payload-bytes", options.payloadBytes, "size of each uploaded save")
        ->capture_default_str()
        ->check(CLI::Range(64, 60000));
    app.add_option("--idle-connections", options.idleConnections,
                   "connections held open without a request through the run")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
}

// The server a run starts in this process when no --target names one; the server goes
// before its store.
struct LocalServer {
    // Declared before the server, which is built on a reference to it. Members are destroyed in
    // reverse order, so the server also goes first when Stop is not called.
    std::unique_ptr<dg::cloud::SaveStore> store;
    std::unique_ptr<dg::cloud::CloudServer> server;
    // Set only when StartLocalServer picks the database itself; while it is empty, Stop deletes
    // nothing, so a database named with --db is kept.
    std::filesystem::path tempDb;

    // Stops the server and removes the temporary database it was given, if any.
    void Stop() {
        // The order counts: the server uses the store, and the store has the database open, so
        // both go before the files are removed.
        server.reset();
        store.reset();
        if (!tempDb.empty()) {
            std::error_code ec;
            // SQLite in write-ahead mode keeps -wal and -shm files beside the database. The error
            // code overload of remove does not throw on failure, and a file that does not exist is
            // no error.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::filesystem::remove(tempDb.string() + suffix, ec);
            }
        }
    }
};

// Starts the server on a free port of 127.0.0.1 and aims the run at it; false when it cannot.
bool StartLocalServer(Options& options, dg::Log& log, LocalServer& local) {
    if (options.db.empty()) {
        // The process id in the name keeps runs going on at the same time from sharing a database.
        local.tempDb = std::filesystem::temp_directory_path() /
                       ("dinoguard-cloud-load-" + std::to_string(::getpid()) + ".db");
        options.db = "sqlite:" + local.tempDb.string();
    }
    try {
        local.store = dg::cloud::OpenSaveStore(options.db, {options.dbConnections});
        dg::cloud::CloudServerOptions serverOptions;
        serverOptions.threads = options.serverThreads;
        // 0 lifts the limit. All users sign up from one address within a moment, so a limit per
        // address would refuse many of them.
        serverOptions.signupsPerMinute = 0;
        // Every client of the run, idle ones included, comes from 127.0.0.1.
        serverOptions.maxConnectionsPerAddress = 0;
        local.server = std::make_unique<dg::cloud::CloudServer>(*local.store, serverOptions, log);
        // Port 0 lets the system choose a free port; the number Bind returns goes into the target
        // below, in the same form IsLoopbackTarget demands of a given one.
        const int port = local.server->Bind("127.0.0.1", 0);
        local.server->Start();
        options.target = "http://127.0.0.1:" + std::to_string(port);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dinoguard-cloud-load: cannot start a server: %s\n", e.what());
        return false;
    }
    return true;
}

// The run's users and its three phases. Worker w's i-th request goes to its user number
// (i mod owned) * connections + w.
class Workload {
  public:
    // Keeps a reference to the options, which must outlive this object, and creates all users at
    // once. users_ is not resized later, so workers can hold references into it. main must have
    // settled the number of users before this.
    explicit Workload(const Options& options)
        : options_(options), users_(static_cast<size_t>(options.users)) {}

    // Each worker's quota is the number of users it owns, so its index never wraps and no user is
    // signed up twice. The quotas add up to the total.
    PhaseResult SignUp() {
        return RunPhase(
            "sign-up", options_, options_.users, [this](int w) { return OwnedCount(w); },
            [this](httplib::Client& client, int w, int64_t i) {
                User& user = Owned(w, i);
                const auto res = client.Post("/v1/accounts/anonymous");
                if (!res) {
                    return -1;
                }
                // With exceptions turned off, malformed JSON gives a discarded value, which
                // is_object() rejects, so it counts as a wrong answer instead of throwing inside a
                // worker thread.
                const json answer = json::parse(res->body, nullptr, false);
                if (res->status != 201 || !answer.is_object() || !answer.contains("userId") ||
                    !answer.contains("token")) {
                    ReportFirstWrong(wrongReported_, "sign-up", *res);
                    return 1;
                }
                user.id = answer["userId"].get<std::string>();
                user.token = answer["token"].get<std::string>();
                return 0;
            });
    }

    // A token is missing when the sign-up was lost, was answered wrongly or was not reached before
    // the deadline. The later phases need the id and token of each user they pick.
    bool AllSignedUp() const {
        return std::all_of(users_.begin(), users_.end(),
                           [](const User& u) { return !u.token.empty(); });
    }

    // Workers go round their own users, sending a new version each time, until the shared total or
    // the time runs out.
    PhaseResult Upload() {
        return RunPhase("upload", options_, options_.uploads, Unlimited,
                        [this](httplib::Client& client, int w, int64_t i) {
                            User& user = Owned(w, i);
                            ++user.version;
                            std::string body = SaveBody(user, options_.payloadBytes);
                            const auto res = client.Put("/v1/saves/" + user.id, Auth(user), body,
                                                        "application/json");
                            if (!res) {
                                return -1;
                            }
                            if (res->status != 204) {
                                ReportFirstWrong(wrongReported_, "upload", *res);
                                return 1;
                            }
                            // Remembered only after a 204, so a refused upload leaves the earlier
                            // body as the one Load expects. The body could not be moved before
                            // this, as the request above still needed it.
                            user.lastBody = std::move(body);
                            return 0;
                        });
    }

    // Changes no user, so loads can repeat without affecting what is expected. It must follow
    // Upload to have saves to compare with.
    PhaseResult Load() {
        return RunPhase("load", options_, options_.loads, Unlimited,
                        [this](httplib::Client& client, int w, int64_t i) {
                            const User& user = Owned(w, i);
                            const auto res = client.Get("/v1/saves/" + user.id, Auth(user));
                            if (!res) {
                                return -1;
                            }
                            // A user without an accepted upload must get 404, as happens when
                            // there are fewer uploads than users. Otherwise the body must match
                            // byte for byte: the same JSON with other spacing or key order counts
                            // as wrong.
                            const bool due = user.lastBody.empty()
                                                 ? res->status == 404
                                                 : res->status == 200 && res->body == user.lastBody;
                            if (!due) {
                                ReportFirstWrong(wrongReported_, "load", *res);
                            }
                            return due ? 0 : 1;
                        });
    }

  private:
    static int64_t Unlimited(int) { return INT64_MAX; }
    // Rounds (users - w) / connections up. With 10 users and 4 connections, workers 0 and 1 own 3
    // users each, workers 2 and 3 own 2, together 10. The result is at least 1 only while users >=
    // connections, which main ensures.
    int64_t OwnedCount(int w) const {
        const int c = options_.connections;
        return (options_.users - w + c - 1) / c;
    }
    // Wraps the index round the worker's users. With 10 users and 4 connections, worker 1 owns
    // users 1, 5 and 9; its index 4 gives 4 % 3 = 1, hence user 1 * 4 + 1 = 5. Two workers never
    // get the same user, as the remainder by connections is the worker's number.
    User& Owned(int w, int64_t i) {
        return users_[static_cast<size_t>((i % OwnedCount(w)) * options_.connections + w)];
    }

    const Options& options_;
    std::vector<User> users_;
    // Shared by the three phases, so a run prints one wrong answer at most, not one per phase.
    std::atomic<bool> wrongReported_{false};
};

}  // namespace

// Beyond CLI11's own codes for parsing, exits with 0 when all answers were right and both goals
// met, 1 when requests were lost or wrong or a sign-up is missing, 2 when the run could not be set
// up, and 3 when the answers were right but a goal was missed.
int main(int argc, char** argv) {
    Options options;
    CLI::App app{"dinoguard-cloud-load: a bounded load run against dinoguard-cloud on 127.0.0.1"};
    AddOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // With 10 users and 32 connections, worker 31 would own none, and Owned would take a remainder
    // by zero.
    if (options.users < options.connections) {
        options.users = options.connections;  // every connection owns at least one user
    }
    // Comes before the local server is started, so threads created from here on inherit the mask.
    BlockBrokenPipe();

    dg::Log log;
    log.AddSink(std::make_shared<dg::SpdlogSink>());
    LocalServer local;
    if (options.target.empty()) {
        if (!StartLocalServer(options, log, local)) {
            return 2;
        }
    } else if (!IsLoopbackTarget(options.target)) {
        std::fprintf(stderr, "dinoguard-cloud-load: only http://127.0.0.1:PORT may be loaded\n");
        return 2;
    }
    // Has to precede the idle connections: each takes a descriptor, and a second one for the
    // server's end when the server runs in this process.
    dg::cloud::RaiseOpenFileLimit();
    // Lives until main returns, so the silent connections are still open during all phases and
    // when the local server is stopped.
    const IdleConnections idle(std::stoi(options.target.substr(options.target.rfind(':') + 1)),
                               options.idleConnections);
    // With fewer silent connections than asked, the figures would describe another load, so the
    // run ends here.
    if (idle.open() < options.idleConnections) {
        std::fprintf(stderr, "dinoguard-cloud-load: only %d of %d idle connections opened\n",
                     idle.open(), options.idleConnections);
        return 2;
    }
    std::printf("target %s, %d connections, %d idle connections, %d users, payload %d bytes\n",
                options.target.c_str(), options.connections, idle.open(), options.users,
                options.payloadBytes);

    Workload work(options);
    PhaseResult signups = work.SignUp();
    Print(signups);
    if (!work.AllSignedUp()) {
        std::fprintf(stderr,
                     "dinoguard-cloud-load: not every user could sign up (a server with a sign-up "
                     "limit needs --signup-limit 0 for a load run)\n");
        return 1;
    }
    PhaseResult uploads = work.Upload();
    Print(uploads);
    PhaseResult loads = work.Load();
    Print(loads);

    // Both goals are worked out before they are combined, so both verdicts are printed even if the
    // first is missed. At 15000 per second, the default 50000 uploads have to finish in about 3.3
    // seconds.
    const bool uploadGoal = Goal(uploads, 15000);
    const bool loadGoal = Goal(loads, 90000);
    local.Stop();
    // None of the counters can be negative, so the sum is zero only when each of them is.
    const bool correct =
        signups.lost + signups.wrong + uploads.lost + uploads.wrong + loads.lost + loads.wrong == 0;
    if (!correct) {
        std::printf("FAILED: some requests were lost or answered wrongly\n");
    }
    return correct ? (uploadGoal && loadGoal ? 0 : 3) : 1;
}
