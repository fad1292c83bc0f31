#include "cloud/SaveStore.h"

#include <algorithm>

#include "cloud/PostgresSaveStore.h"
#include "cloud/SqliteSaveStore.h"

namespace dg::cloud {

std::unique_ptr<SaveStore> OpenSaveStore(const std::string& db, const StoreOptions& options) {
    if (db.rfind("sqlite:", 0) == 0) {
        const std::string path = db.substr(7);
        if (path.empty()) {
            throw std::invalid_argument("sqlite: needs a file path, as in sqlite:cloud.db");
        }
        return std::make_unique<SqliteSaveStore>(path, options);
    }
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresSaveStore>(db, options);
    }
    throw std::invalid_argument("unknown database \"" + WithoutPassword(db) +
                                "\": expected sqlite:PATH or postgresql://...");
}

std::string WithoutPassword(const std::string& url) {
    std::string text = url;
    // scheme://user:password@host/...: the password goes, the user stays.
    const size_t authority = text.find("://");
    if (authority != std::string::npos) {
        const size_t start = authority + 3;
        const size_t end = std::min(text.find('/', start), text.size());
        const size_t at = text.rfind('@', end);
        if (at != std::string::npos && at >= start) {
            const size_t colon = text.find(':', start);
            if (colon < at) {
                text.erase(colon, at - colon);
            }
        }
    }
    // ...?password=secret&...
    for (size_t at = text.find("password="); at != std::string::npos;
         at = text.find("password=", at + 1)) {
        if (at > 0 && (text[at - 1] == '?' || text[at - 1] == '&')) {
            const size_t value = at + 9;
            const size_t end = std::min(text.find('&', value), text.size());
            text.replace(value, end - value, "***");
        }
    }
    return text;
}

}  // namespace dg::cloud
