#include "cloud/PostgresSaveStore.h"

#include <pqxx/pqxx>

#include <utility>

namespace dg::cloud {
namespace {

// Any constant shared by every server: it serialises schema creation when many start at once.
constexpr long kSchemaLockKey = 0x44475344;  // "DGSD"

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    user_id    text PRIMARY KEY,
    token_hash text NOT NULL UNIQUE,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE IF NOT EXISTS saves (
    user_id    text PRIMARY KEY REFERENCES accounts (user_id),
    data       text NOT NULL,
    updated_at timestamptz NOT NULL DEFAULT now()
);
)sql";

// The server's message without its DETAIL lines, which may quote the values of a row.
std::string FirstLine(const char* what) {
    std::string text = what;
    const size_t end = text.find('\n');
    if (end != std::string::npos) {
        text.resize(end);
    }
    return "postgresql: " + text;
}

}  // namespace

struct PostgresSaveStore::Connection {
    explicit Connection(const std::string& url) : db(url) {
        db.prepare("insert_account", "INSERT INTO accounts (user_id, token_hash) VALUES ($1, $2)");
        db.prepare("find_account", "SELECT token_hash FROM accounts WHERE user_id = $1");
        db.prepare("find_account_with_save",
                   "SELECT a.token_hash, s.data FROM accounts a LEFT JOIN saves s "
                   "ON s.user_id = a.user_id WHERE a.user_id = $1");
        db.prepare("find_user", "SELECT user_id FROM accounts WHERE token_hash = $1");
        db.prepare("put_save",
                   "INSERT INTO saves (user_id, data) VALUES ($1, $2) ON CONFLICT (user_id) "
                   "DO UPDATE SET data = excluded.data, updated_at = now()");
    }
    pqxx::connection db;
};

// Every call is one statement outside an explicit transaction block: PostgreSQL runs it as a
// transaction of its own, and BEGIN/COMMIT would only add two round trips.
template <class Work>
auto PostgresSaveStore::WithConnection(const Work& work) {
    // A pooled connection may have died with a database restart; one fresh attempt tells a
    // lost connection from a database that is really down. Every statement here can be repeated.
    for (int attempt = 0;; ++attempt) {
        auto lease = pool_.Acquire();
        try {
            pqxx::nontransaction tx(lease->db);
            auto result = work(tx);
            tx.commit();
            return result;
        } catch (const pqxx::broken_connection& e) {
            lease.Discard();
            if (attempt > 0) {
                throw StoreError(FirstLine(e.what()));
            }
        } catch (const pqxx::failure& e) {
            throw StoreError(FirstLine(e.what()));
        }
    }
}

PostgresSaveStore::PostgresSaveStore(std::string url, const StoreOptions& options)
    : url_(std::move(url)), pool_(static_cast<size_t>(options.connections), [this] {
          try {
              return std::make_unique<Connection>(url_);
          } catch (const pqxx::failure& e) {
              throw StoreError(FirstLine(e.what()));
          }
      }) {
    auto lease = pool_.Acquire();
    try {
        pqxx::work tx(lease->db);
        tx.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLockKey);
        tx.exec(kSchema);
        tx.commit();
    } catch (const pqxx::failure& e) {
        throw StoreError(FirstLine(e.what()));
    }
}

PostgresSaveStore::~PostgresSaveStore() = default;

void PostgresSaveStore::CreateAccount(const std::string& userId, const std::string& tokenHash) {
    WithConnection([&](pqxx::nontransaction& tx) {
        tx.exec_prepared("insert_account", userId, tokenHash);
        return 0;
    });
}

std::optional<StoredAccount> PostgresSaveStore::FindAccount(const std::string& userId,
                                                            bool withSave) {
    return WithConnection([&](pqxx::nontransaction& tx) -> std::optional<StoredAccount> {
        const pqxx::result r =
            tx.exec_prepared(withSave ? "find_account_with_save" : "find_account", userId);
        if (r.empty()) {
            return std::nullopt;
        }
        StoredAccount account{r[0][0].as<std::string>(), std::nullopt};
        if (withSave && !r[0][1].is_null()) {
            account.save = r[0][1].as<std::string>();
        }
        return account;
    });
}

std::optional<std::string> PostgresSaveStore::FindUserByTokenHash(const std::string& tokenHash) {
    return WithConnection([&](pqxx::nontransaction& tx) -> std::optional<std::string> {
        const pqxx::result r = tx.exec_prepared("find_user", tokenHash);
        if (r.empty()) {
            return std::nullopt;
        }
        return r[0][0].as<std::string>();
    });
}

void PostgresSaveStore::PutSave(const std::string& userId, const std::string& json) {
    WithConnection([&](pqxx::nontransaction& tx) {
        tx.exec_prepared("put_save", userId, json);
        return 0;
    });
}

void PostgresSaveStore::Ping() {
    WithConnection([](pqxx::nontransaction& tx) {
        tx.exec("SELECT 1");
        return 0;
    });
}

std::string PostgresSaveStore::Describe() const {
    return WithoutPassword(url_);
}

}  // namespace dg::cloud
