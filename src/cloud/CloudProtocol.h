#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dg::cloud {

// What the game's clients and the server agree on, with no transport or cryptography in it:
// the shapes of identities and the words a refusal is reported in.

// A token: 43 base64url characters (256 random bits).
bool LooksLikeToken(std::string_view text);

// What may name a user in a path: 1 to 64 letters, digits and dashes (a UUID is one).
bool LooksLikeUserId(std::string_view text);

// The server's path under `basePath` for the database path "saves/<user id>", or nothing with
// the reason in `error` (no other database path is stored).
std::optional<std::string> SaveServerPath(std::string_view basePath, const std::string& path,
                                          std::string& error);

// "HTTP 403: this token belongs to another user": the status and the server's own reason from
// the answer's {"error": "..."} body, when it has one.
std::string RefusalText(int status, std::string_view body);

}  // namespace dg::cloud
