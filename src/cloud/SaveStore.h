#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dg::cloud {

// The storage could not do what was asked (connection lost, disk full, ...). The text names the
// cause and never holds a token or a save body.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct StoredAccount {
    std::string tokenHash;
    std::optional<std::string> save;  // the raw JSON of the record, when one was uploaded
};

// Accounts (a user id and the hash of its token) and one save record per account. Safe to use
// from many threads at once; every write is one transaction, so a save is replaced whole or not
// at all. Every method throws StoreError when the storage fails.
class SaveStore {
  public:
    virtual ~SaveStore() = default;

    virtual void CreateAccount(const std::string& userId, const std::string& tokenHash) = 0;
    // The account's token hash and its save, or nothing for an unknown user.
    virtual std::optional<StoredAccount> FindAccount(const std::string& userId, bool withSave) = 0;
    virtual std::optional<std::string> FindUserByTokenHash(const std::string& tokenHash) = 0;
    // The account must exist.
    virtual void PutSave(const std::string& userId, const std::string& json) = 0;
    // Throws when the storage cannot be reached.
    virtual void Ping() = 0;
    // For log lines: the kind and place, without any password.
    virtual std::string Describe() const = 0;
};

struct StoreOptions {
    // Connections kept open for concurrent requests (SQLite: readers; the one writer is extra).
    int connections = 32;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Creates the schema on first use.
// Throws std::invalid_argument for an unknown kind and StoreError when it cannot be opened.
std::unique_ptr<SaveStore> OpenSaveStore(const std::string& db, const StoreOptions& options = {});

// "postgresql://user:secret@host/db" -> "postgresql://user@host/db"; other text unchanged.
std::string WithoutPassword(const std::string& url);

}  // namespace dg::cloud
