#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "cloud/ConnectionPool.h"
#include "cloud/SaveStore.h"

struct sqlite3;

namespace dg::cloud {

// One database file in WAL mode: readers run side by side on pooled connections while one
// writer thread takes the writes in the order they came, each its own transaction (SQLite allows
// one writer at a time anyway; a queue keeps the wait fair, where a contended lock lets some
// uploads be passed over again and again). A thread of its own copies the write-ahead log into
// the database file as it grows; at a few MiB the writer finishes that between two writes so
// the log starts afresh.
class SqliteSaveStore : public SaveStore {
  public:
    SqliteSaveStore(std::filesystem::path path, const StoreOptions& options);
    ~SqliteSaveStore() override;

    void CreateAccount(const std::string& userId, const std::string& tokenHash) override;
    std::optional<StoredAccount> FindAccount(const std::string& userId, bool withSave) override;
    std::optional<std::string> FindUserByTokenHash(const std::string& tokenHash) override;
    void PutSave(const std::string& userId, const std::string& json) override;
    void Ping() override;
    std::string Describe() const override;

  private:
    struct Connection;

    struct Write;

    // Runs `work` on the writer thread and returns when it is done, rethrowing its error.
    void Run(const std::function<void(Connection&)>& work);
    void Writes();
    void Checkpoint();
    void Checkpoints();
    // SQLite's call after every commit, with the log's length in pages.
    static int LogGrew(void* self, sqlite3* db, const char* name, int pages);

    const std::filesystem::path path_;
    std::unique_ptr<Connection> writer_;
    ConnectionPool<Connection> readers_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Write*> writes_;
    bool closing_ = false;
    // Set by the writer: the log is long enough to be started afresh after this write.
    std::atomic<bool> restartDue_{false};
    std::mutex checkpointing_;       // held for one checkpoint round, background or writer
    bool checkpointWanted_ = false;  // wakes the background checkpoints
    std::thread writerThread_;
    std::thread checkpointer_;
};

}  // namespace dg::cloud
