#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "cloud/ConnectionPool.h"
#include "cloud/SaveStore.h"

namespace dg::cloud {

// One database file in WAL mode: readers run side by side on pooled connections while the one
// writer connection takes the writes in turn, which is all SQLite allows anyway. A thread of its
// own moves the write-ahead log into the database file, so no upload waits for that.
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

    void Checkpoints();

    const std::filesystem::path path_;
    std::mutex writerMutex_;
    std::unique_ptr<Connection> writer_;
    ConnectionPool<Connection> readers_;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool closing_ = false;
    std::thread checkpointer_;
};

}  // namespace dg::cloud
