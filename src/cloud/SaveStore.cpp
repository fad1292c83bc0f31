#include "cloud/SaveStore.h"

#include <regex>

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
    static const std::regex kUserInfo(R"(^([a-z]+://[^:@/]*):[^@/]*@)");
    static const std::regex kPasswordParameter(R"(([?&]password=)[^&]*)");
    std::string text = std::regex_replace(url, kUserInfo, "$1@");
    return std::regex_replace(text, kPasswordParameter, "$1***");
}

}  // namespace dg::cloud
