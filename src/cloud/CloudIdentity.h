#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/Files.h"

namespace dg::cloud {

struct CloudIdentity {
    std::string userId;
    std::string token;
};

// {"userId": "...", "token": "..."}, as the server's sign-up answers; nothing when malformed.
std::optional<CloudIdentity> ParseCloudIdentity(std::string_view text);

// What a client logs when the server refused the identity it kept (it answered 401).
std::string ForgottenIdentityWarning(const std::string& serverUrl);
std::string ReplacedIdentityWarning(const std::string& serverUrl,
                                    const std::filesystem::path& keptCopy);

// "cloud-identity.json" in the data folder, readable by its owner only:
// {"<server url>": {"userId": "...", "token": "..."}, ...}. One identity per server, so
// pointing the game at another server and back keeps both.
class CloudIdentityFile {
  public:
    explicit CloudIdentityFile(const std::filesystem::path& dataFolder)
        : path_(dataFolder / "cloud-identity.json") {}

    struct Loaded {
        std::optional<CloudIdentity> identity;
        // Set when a broken file was kept aside.
        std::string warning;
    };
    Loaded Load(const std::string& serverUrl) const;
    // Adds or replaces this server's identity, keeping the others.
    files::WriteResult Store(const std::string& serverUrl, const CloudIdentity& identity) const;
    // A copy of the file as "cloud-identity.json.replaced-<UTC time>", before an identity in it
    // is replaced: a server's refusal may be a mistake, and the old identity holds the cloud
    // copy. Empty when the copy could not be made.
    std::filesystem::path KeepReplaced() const { return files::CopyAside(path_, "replaced"); }

    struct Adopted {
        std::string error;                   // empty when the identity is kept
        std::filesystem::path replacedCopy;  // where the replaced file went, when `replacing`
    };
    // Keeps an identity the server has just signed up; when it replaces the one the server
    // refused, the old file is copied aside first, and without that copy nothing is replaced.
    Adopted Adopt(const std::string& serverUrl, const CloudIdentity& identity,
                  bool replacing) const;

    const std::filesystem::path& path() const { return path_; }

  private:
    const std::filesystem::path path_;
};

}  // namespace dg::cloud
