#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cloud/CloudProtocol.h"

struct evp_md_st;

namespace dg::cloud {

// Bytes from OpenSSL's CSPRNG; throws std::runtime_error when it cannot deliver.
std::string RandomBytes(size_t count);

// RFC 4648 section 5 alphabet, no padding: safe in headers, paths and JSON.
std::string Base64Url(std::string_view bytes);

// A random (version 4) UUID in lower-case text form.
std::string NewUserId();

// 256 random bits as 43 base64url characters.
std::string NewToken();

// SHA-256 of the token text as 64 lower-case hex digits: what the server keeps instead of the
// token itself.
std::string TokenHash(std::string_view token);

// TokenHash for a server that hashes on every request: OpenSSL 3 looks the digest up anew,
// under a lock shared by all threads, each time it is not given one already fetched.
class TokenHasher {
  public:
    TokenHasher();
    ~TokenHasher();
    TokenHasher(const TokenHasher&) = delete;
    TokenHasher& operator=(const TokenHasher&) = delete;

    std::string Hash(std::string_view token) const;

  private:
    evp_md_st* sha256_;
};

// Constant-time for equal lengths, so a comparison leaks nothing about how much matched.
bool SameHash(std::string_view a, std::string_view b);

}  // namespace dg::cloud
