/*
 * Keeps the device's identities, one per server, in a single JSON file. Reads go through ReadAll,
 * which accepts the file as a whole or not at all, so one malformed entry makes Load and Store
 * treat the file as broken and move it aside. Adopt builds on Store and, for a replacement, copies
 * the file first. Nothing is cached between calls: the file is read again each time.
 */
#include "cloud/CloudIdentity.h"

#include <nlohmann/json.hpp>

#include "cloud/CloudProtocol.h"

namespace dg::cloud {
namespace {

using nlohmann::json;

// Checks the shape as well as the types: a user id with a slash in it or a token of the wrong
// length gives nothing. Keys other than the two are ignored.
std::optional<CloudIdentity> Parse(const json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto user = entry.find("userId");
    const auto token = entry.find("token");
    if (user == entry.end() || token == entry.end() || !user->is_string() || !token->is_string()) {
        return std::nullopt;
    }
    CloudIdentity identity{user->get<std::string>(), token->get<std::string>()};
    if (!LooksLikeUserId(identity.userId) || !LooksLikeToken(identity.token)) {
        return std::nullopt;
    }
    return identity;
}

// The whole file when every entry is sound; nothing when it is missing or broken.
std::optional<json> ReadAll(const std::filesystem::path& path, bool& broken) {
    // `broken` tells the two empty results apart: no text leaves it false, so callers start afresh
    // without moving anything aside, while unusable content sets it.
    broken = false;
    const std::optional<std::string> text = files::ReadFile(path);
    if (!text) {
        return std::nullopt;
    }
    // With exceptions off, bad JSON comes back as a discarded value. An empty file ends up there
    // too, but "{}" is sound and simply holds no identities.
    json all = json::parse(*text, nullptr, false);
    broken = all.is_discarded() || !all.is_object();
    if (!broken) {
        for (const auto& [url, entry] : all.items()) {
            broken = broken || !Parse(entry);
        }
    }
    if (broken) {
        return std::nullopt;
    }
    return all;
}

}  // namespace

// Text that is not JSON becomes a discarded value, which is not an object, so Parse answers it
// with nothing as well.
std::optional<CloudIdentity> ParseCloudIdentity(std::string_view text) {
    return Parse(json::parse(text, nullptr, false));
}

std::string ForgottenIdentityWarning(const std::string& serverUrl) {
    return "The cloud server " + serverUrl +
           " no longer knows this device's identity; signing up again.";
}

std::string ReplacedIdentityWarning(const std::string& serverUrl,
                                    const std::filesystem::path& keptCopy) {
    return "The cloud identity for " + serverUrl + " was replaced; the old one is kept in " +
           keptCopy.string();
}

CloudIdentityFile::Adopted CloudIdentityFile::Adopt(const std::string& serverUrl,
                                                    const CloudIdentity& identity,
                                                    bool replacing) const {
    Adopted adopted;
    if (replacing) {
        adopted.replacedCopy = KeepReplaced();
        if (adopted.replacedCopy.empty()) {
            // The refusal may be a proxy's mistake: the old identity, and the cloud copy it
            // holds, must not go without a copy.
            adopted.error = "cannot keep a copy of " + path_.string() +
                            " before its identity for " + serverUrl + " is replaced";
            return adopted;
        }
    }
    // When this fails after a replacement's copy was made, the result carries both the error and
    // the copy's path.
    const files::WriteResult written = Store(serverUrl, identity);
    if (!written.ok) {
        // Without the file the next start would sign up again and lose this identity's save.
        adopted.error =
            "cannot keep the cloud identity in " + path_.string() + ": " + written.error;
    }
    return adopted;
}

CloudIdentityFile::Loaded CloudIdentityFile::Load(const std::string& serverUrl) const {
    bool broken = false;
    const std::optional<json> all = ReadAll(path_, broken);
    Loaded loaded;
    // Although const, Load can change the disk here: the broken file is moved away, and the caller
    // gets a warning with no identity.
    if (broken) {
        const std::filesystem::path aside = files::KeepAside(path_);
        loaded.warning = "Cloud identity file " + path_.string() + " is unreadable; " +
                         (aside.empty() ? std::string("it could not be moved aside")
                                        : "kept aside as " + aside.filename().string()) +
                         " and a new identity will be created";
        return loaded;
    }
    if (all) {
        const auto entry = all->find(serverUrl);
        if (entry != all->end()) {
            // ReadAll has already parsed this entry once, so it yields an identity. A server
            // without an entry leaves it empty, with no warning.
            loaded.identity = Parse(*entry);
        }
    }
    return loaded;
}

files::WriteResult CloudIdentityFile::Store(const std::string& serverUrl,
                                            const CloudIdentity& identity) const {
    bool broken = false;
    // Missing and broken files both start from an empty object. A broken one must be moved aside
    // before the write below, which would otherwise replace its content for good.
    json all = ReadAll(path_, broken).value_or(json::object());
    if (broken && files::KeepAside(path_).empty()) {
        return {false, "the unreadable " + path_.string() + " could not be moved aside"};
    }
    all[serverUrl] = {{"userId", identity.userId}, {"token", identity.token}};
    // WriteFileAtomic creates the file with mode 0600: the token is the device's only secret.
    return files::WriteFileAtomic(path_, all.dump(2) + "\n");
}

}  // namespace dg::cloud
