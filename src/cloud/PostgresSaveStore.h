#pragma once

#include <memory>
#include <string>

#include "cloud/ConnectionPool.h"
#include "cloud/SaveStore.h"

namespace dg::cloud {

// PostgreSQL through libpqxx: the server keeps no state of its own, so any number of servers
// can share one database.
class PostgresSaveStore : public SaveStore {
  public:
    PostgresSaveStore(std::string url, const StoreOptions& options);
    ~PostgresSaveStore() override;

    void CreateAccount(const std::string& userId, const std::string& tokenHash) override;
    std::optional<StoredAccount> FindAccount(const std::string& userId, bool withSave) override;
    std::optional<std::string> FindUserByTokenHash(const std::string& tokenHash) override;
    void PutSave(const std::string& userId, const std::string& json) override;
    void Ping() override;
    std::string Describe() const override;

  private:
    struct Connection;
    template <class Work>
    auto WithConnection(const Work& work);

    const std::string url_;
    ConnectionPool<Connection> pool_;
};

}  // namespace dg::cloud
