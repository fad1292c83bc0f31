/*
 * Makes random identifiers and tokens, and hashes and compares tokens, on top of OpenSSL.
 * RandomBytes feeds both NewUserId and NewToken, which turn the bytes into hex or Base64Url text.
 * TokenHash and TokenHasher hash a token's text, not the bytes behind it, and SameHash compares
 * two results.
 */
#include "cloud/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace dg::cloud {
namespace {

// In NewToken 32 bytes become 43 characters: ten groups of three give 40, the two bytes left over
// give 3.
constexpr size_t kTokenBytes = 32;

std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace

std::string RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes returns 1 on success only. Anything else throws, so the zero-filled buffer is
    // never handed out as random bytes.
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the system's random number generator failed");
    }
    return bytes;
}

std::string Base64Url(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // The unpadded length, rounded up: 32 bytes give (128 + 2) / 3 = 43.
    text.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        text.push_back(kAlphabet[(v >> 18) & 63]);
        text.push_back(kAlphabet[(v >> 12) & 63]);
        text.push_back(kAlphabet[(v >> 6) & 63]);
        text.push_back(kAlphabet[v & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left over makes two characters and two make three. The bits no byte fills stay
        // zero.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        text.push_back(kAlphabet[(v >> 18) & 63]);
        text.push_back(kAlphabet[(v >> 12) & 63]);
        if (rest == 2) {
            text.push_back(kAlphabet[(v >> 6) & 63]);
        }
    }
    return text;
}

std::string NewUserId() {
    std::string b = RandomBytes(16);
    // The low four bits stay random: 0xAB becomes 0x4B.
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    const std::string hex = Hex(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string NewToken() {
    return Base64Url(RandomBytes(kTokenBytes));
}

std::string TokenHash(std::string_view token) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

// The digest is fetched once here and owned until the destructor frees it, which is why the class
// cannot be copied.
TokenHasher::TokenHasher() : sha256_(EVP_MD_fetch(nullptr, "SHA256", nullptr)) {
    if (!sha256_) {
        throw std::runtime_error("OpenSSL offers no SHA-256");
    }
}

TokenHasher::~TokenHasher() {
    EVP_MD_free(sha256_);
}

std::string TokenHasher::Hash(std::string_view token) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &size, sha256_, nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    // Only the bytes EVP_Digest reports are used: 32 for SHA-256, so the text equals TokenHash of
    // the same token.
    return Hex(digest.data(), size);
}

// The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both sides.
bool SameHash(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace dg::cloud
