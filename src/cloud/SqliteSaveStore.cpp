#include "cloud/SqliteSaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <string_view>
#include <utility>

namespace dg::cloud {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// The log is copied into the database file beside the writer from this many pages on (1 MiB of
// 4 KiB pages), and the writer waits for the last of it and starts the log afresh at 4 MiB.
constexpr int kBackgroundCheckpointPages = 256;
constexpr int kCheckpointPages = 1024;
constexpr auto kCheckpointEvery = std::chrono::milliseconds(200);
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit = 4194304";

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    user_id    TEXT PRIMARY KEY,
    token_hash TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);
CREATE TABLE IF NOT EXISTS saves (
    user_id    TEXT PRIMARY KEY REFERENCES accounts (user_id),
    data       TEXT NOT NULL,
    updated_at INTEGER NOT NULL
);
)sql";

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError("sqlite: " + std::string(what) + ": " +
                     (db ? sqlite3_errmsg(db) : "out of memory"));
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK) {
            Fail(db, "cannot prepare a statement");
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    // Binds the texts to ?1, ?2, ... and runs the statement to its first row. Returns whether
    // there is one; the caller reads it, then calls Done().
    bool Run(std::initializer_list<std::string_view> params) {
        sqlite3_reset(stmt_);
        int index = 1;
        for (const std::string_view p : params) {
            if (sqlite3_bind_text(stmt_, index++, p.data(), static_cast<int>(p.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK) {
                Fail(db_, "cannot bind a parameter");
            }
        }
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(db_);
            Done();
            throw StoreError("sqlite: " + message);
        }
        Done();
        return false;
    }
    std::optional<std::string> Text(int column) const {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) {
            return std::nullopt;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    // Releases the read snapshot and the bound copies.
    void Done() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

// The file holds token hashes and players' saves: only its owner may read it. SQLite gives its
// -wal and -shm files the same mode.
void CreatePrivately(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace

struct SqliteSaveStore::Connection {
    explicit Connection(const std::filesystem::path& path) {
        const int rc = sqlite3_open_v2(
            path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StoreError("sqlite: cannot open " + path.string() + ": " + message);
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        statements.clear();
        sqlite3_close(db);
    }

    Statement& Prepared(int id, const char* sql) {
        if (statements.size() <= static_cast<size_t>(id)) {
            statements.resize(static_cast<size_t>(id) + 1);
        }
        if (!statements[static_cast<size_t>(id)]) {
            statements[static_cast<size_t>(id)] = std::make_unique<Statement>(db, sql);
        }
        return *statements[static_cast<size_t>(id)];
    }

    sqlite3* db = nullptr;
    std::vector<std::unique_ptr<Statement>> statements;
};

namespace {

enum StatementId { kInsertAccount, kFindAccount, kFindAccountWithSave, kFindUser, kPutSave, kPing };

}  // namespace

SqliteSaveStore::SqliteSaveStore(std::filesystem::path path, const StoreOptions& options)
    : path_(std::move(path)), readers_(static_cast<size_t>(options.connections), [this] {
          return std::make_unique<Connection>(path_);
      }) {
    if (path_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    CreatePrivately(path_);
    writer_ = std::make_unique<Connection>(path_);
    sqlite3* db = writer_->db;
    Statement journal(db, "PRAGMA journal_mode = WAL");
    if (!journal.Run({}) || journal.Text(0).value_or("") != "wal") {
        throw StoreError("sqlite: " + path_.string() + " cannot be switched to WAL mode");
    }
    journal.Done();
    // In WAL mode NORMAL never corrupts the file; a power cut may lose the last commits, which
    // the game sends again at its next sync.
    Exec(db, "PRAGMA synchronous = NORMAL");
    // Checkpoints run beside the writer and, to start the log afresh, on the writer thread
    // between two writes (below), never inside a commit; the log file is then cut back so it
    // cannot keep the size of a burst.
    Exec(db, "PRAGMA wal_autocheckpoint = 0");
    Exec(db, kJournalSizeLimit);
    sqlite3_wal_hook(db, &SqliteSaveStore::LogGrew, this);
    Exec(db, "PRAGMA foreign_keys = ON");
    Exec(db, "BEGIN IMMEDIATE");
    try {
        Exec(db, kSchema);
        Exec(db, "COMMIT");
    } catch (const StoreError&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    writerThread_ = std::thread([this] { Writes(); });
    checkpointer_ = std::thread([this] { Checkpoints(); });
}

struct SqliteSaveStore::Write {
    const std::function<void(Connection&)>* work = nullptr;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
};

SqliteSaveStore::~SqliteSaveStore() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread* thread : {&writerThread_, &checkpointer_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}

void SqliteSaveStore::Run(const std::function<void(Connection&)>& work) {
    Write write;
    write.work = &work;
    std::unique_lock lock(mutex_);
    writes_.push_back(&write);
    wake_.notify_all();
    write.finished.wait(lock, [&] { return write.done; });
    if (write.error) {
        std::rethrow_exception(write.error);
    }
}

void SqliteSaveStore::Writes() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !writes_.empty() || closing_; });
        if (writes_.empty()) {
            return;
        }
        Write* write = writes_.front();
        writes_.pop_front();
        lock.unlock();
        try {
            (*write->work)(*writer_);
        } catch (...) {
            write->error = std::current_exception();
        }
        lock.lock();
        write->done = true;
        write->finished.notify_one();
        if (restartDue_) {
            lock.unlock();
            Checkpoint();
            lock.lock();
        }
    }
}

int SqliteSaveStore::LogGrew(void* self, sqlite3*, const char*, int pages) {
    // Called on the writer thread, inside its commit: only noted here, acted on after it.
    auto* store = static_cast<SqliteSaveStore*>(self);
    if (pages >= kCheckpointPages) {
        store->restartDue_ = true;
    } else if (pages >= kBackgroundCheckpointPages) {
        {
            const std::lock_guard lock(store->mutex_);
            store->checkpointWanted_ = true;
        }
        store->wake_.notify_all();
    }
    return SQLITE_OK;
}

void SqliteSaveStore::Checkpoint() {
    // A checkpoint beside a steady stream of writes never catches up with it, and the log only
    // starts afresh once all of it is in the database: so between two writes, with nothing else
    // writing, the writer copies what the background rounds have not (little: they took the
    // bulk and its flush to disk), and RESTART waits for the readers still on the old log
    // (their reads take microseconds). A background round still running would make it fail at
    // once, so it waits for that round; until it succeeds the background rounds stand aside,
    // and a failed one is repeated after the next commit.
    const std::lock_guard round(checkpointing_);
    if (sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr,
                                  nullptr) == SQLITE_OK) {
        restartDue_ = false;
    }
}

void SqliteSaveStore::Checkpoints() {
    std::unique_ptr<Connection> connection;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kCheckpointEvery, [this] { return closing_ || checkpointWanted_; });
        if (closing_) {
            return;
        }
        checkpointWanted_ = false;
        if (restartDue_) {
            continue;
        }
        lock.unlock();
        try {
            if (!connection) {
                connection = std::make_unique<Connection>(path_);
                // A connection only finds the write-ahead log once it has read the database:
                // until then a checkpoint on it copies nothing.
                Exec(connection->db, "SELECT count(*) FROM sqlite_master");
            }
            // PASSIVE copies what no reader still needs and never blocks the writer.
            const std::lock_guard round(checkpointing_);
            sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
        } catch (const StoreError&) {
            connection.reset();
        }
        lock.lock();
    }
}

void SqliteSaveStore::CreateAccount(const std::string& userId, const std::string& tokenHash) {
    Run([&](Connection& writer) {
        writer
            .Prepared(kInsertAccount, "INSERT INTO accounts (user_id, token_hash) VALUES (?1, ?2)")
            .Run({userId, tokenHash});
    });
}

std::optional<StoredAccount> SqliteSaveStore::FindAccount(const std::string& userId,
                                                          bool withSave) {
    auto reader = readers_.Acquire();
    Statement& find =
        withSave
            ? reader->Prepared(kFindAccountWithSave,
                               "SELECT a.token_hash, s.data FROM accounts a LEFT JOIN saves s "
                               "ON s.user_id = a.user_id WHERE a.user_id = ?1")
            : reader->Prepared(kFindAccount, "SELECT token_hash FROM accounts WHERE user_id = ?1");
    if (!find.Run({userId})) {
        return std::nullopt;
    }
    StoredAccount account{find.Text(0).value_or(""), withSave ? find.Text(1) : std::nullopt};
    find.Done();
    return account;
}

std::optional<std::string> SqliteSaveStore::FindUserByTokenHash(const std::string& tokenHash) {
    auto reader = readers_.Acquire();
    Statement& find =
        reader->Prepared(kFindUser, "SELECT user_id FROM accounts WHERE token_hash = ?1");
    if (!find.Run({tokenHash})) {
        return std::nullopt;
    }
    std::optional<std::string> user = find.Text(0);
    find.Done();
    return user;
}

void SqliteSaveStore::PutSave(const std::string& userId, const std::string& json) {
    Run([&](Connection& writer) {
        writer
            .Prepared(kPutSave,
                      "INSERT INTO saves (user_id, data, updated_at) "
                      "VALUES (?1, ?2, strftime('%s', 'now')) ON CONFLICT (user_id) DO UPDATE "
                      "SET data = excluded.data, updated_at = excluded.updated_at")
            .Run({userId, json});
    });
}

void SqliteSaveStore::Ping() {
    auto reader = readers_.Acquire();
    Statement& ping = reader->Prepared(kPing, "SELECT 1");
    ping.Run({});
    ping.Done();
}

std::string SqliteSaveStore::Describe() const {
    return "sqlite:" + path_.string();
}

}  // namespace dg::cloud
