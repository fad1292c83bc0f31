/*
 * Turns one HTTP request into one response for sign-up, save upload and download, and a storage
 * health check. Handle extracts the path, lets Route choose the endpoint by path and then by
 * method, turns exceptions into 503 or 500 answers, and adds the CORS headers last so that errors
 * carry them too. Both save endpoints go through Authorize, which yields either an account or a
 * ready refusal. The store is given hashes of tokens, not the tokens themselves. Log writes share
 * one mutex; the store, the sign-up limiter and the hash cache are called without a lock here.
 */
#include "cloud/CloudApi.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace dg::cloud {
namespace {

namespace http = boost::beast::http;
using nlohmann::json;

constexpr std::string_view kSavesPrefix = "/v1/saves/";
constexpr const char* kJsonType = "application/json";

// The handlers look up 401, 403, 404, 405, 500 and 503 here; the other codes can arrive through
// Refusal, whose caller picks the status. An unlisted status, 500 included, gets the default text.
const char* ErrorText(unsigned status) {
    switch (status) {
        case 400:
            return "bad request";
        case 401:
            return "missing or invalid token";
        case 403:
            return "this token belongs to another user";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 408:
            return "the request took too long";
        case 413:
            return "body too large";
        case 417:
            return "only Expect: 100-continue is understood";
        case 429:
            return "too many requests";
        case 431:
            return "request header too large";
        case 501:
            return "transfer coding not implemented";
        case 503:
            return "storage unavailable";
        default:
            return "server error";
    }
}

// The 204 answers use this directly, with an empty body; answers with a body go through
// JsonAnswer.
HttpResponse Answer(unsigned status, unsigned version) {
    HttpResponse response{static_cast<http::status>(status), version};
    // Saves are private: no proxy or browser cache may keep a copy.
    response.set(http::field::cache_control, "no-store");
    return response;
}

HttpResponse JsonAnswer(unsigned status, unsigned version, std::string body) {
    HttpResponse response = Answer(status, version);
    response.set(http::field::content_type, kJsonType);
    response.body() = std::move(body);
    // Derives Content-Length from the body, so it has to come after the body is set.
    response.prepare_payload();
    return response;
}

HttpResponse ErrorAnswer(unsigned status, unsigned version, const std::string& error) {
    // Building the text through json escapes it, so a quote in a message cannot break the body.
    return JsonAnswer(status, version, json{{"error", error}}.dump());
}

// A JSON object and nothing else. accept() runs the parser without building a document, so a
// deeply nested body costs neither stack nor memory.
bool IsJsonObjectText(std::string_view body) {
    // The '{' test shuts out arrays, strings and numbers, which accept() would pass: "[1]" stops
    // here, while "{} x" gets through and fails in accept().
    const size_t first = body.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && body[first] == '{' && json::accept(body);
}

// The result is a view into the header and lives only as long as the request. Another scheme or a
// missing token gives an empty view.
std::string_view BearerToken(std::string_view header) {
    constexpr std::string_view kScheme = "bearer ";
    // Also keeps the loop below in range. "Bearer " alone is 7 characters, the size of the scheme,
    // and so holds no token.
    if (header.size() <= kScheme.size()) {
        return {};
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) {
            return {};
        }
    }
    std::string_view token = header.substr(kScheme.size());
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) {
        token.remove_suffix(1);
    }
    while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) {
        token.remove_prefix(1);
    }
    return token;
}

// Beast's string view can be Boost's own type, so this rebuilds it from pointer and length without
// copying characters.
std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

}  // namespace

// Each turn reads one sequence. The lead byte fixes its length and the range of the second byte,
// kept in low and high; further bytes may be anything from 80 to BF.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF are continuation bytes,
        // so none of them may lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 80 to F0 8F would encode values below U+10000, which fit in three bytes.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        } else {
            return false;
        }
        // The length test comes first so that byte() cannot read past the end: a text of just E2
        // 82 needs 3 bytes, has 2, and is refused.
        if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
            return false;
        }
        // The second byte is already checked. For E2 82 AC only AC is tested here, and a two-byte
        // sequence skips the loop.
        for (size_t k = 2; k < length; ++k) {
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The store and the log are held by reference and must outlive this object.
CloudApi::CloudApi(SaveStore& store, int signupsPerMinute, CorsPolicy cors, Log& log)
    : store_(store), cors_(std::move(cors)), log_(log), signups_(signupsPerMinute) {}

// GetSave later sends the stored text unparsed as JSON, so this check on upload is what keeps that
// answer well formed.
bool CloudApi::IsAcceptableSave(std::string_view body) {
    // SQLite would keep what follows a NUL and PostgreSQL would cut the text there: neither is
    // the record that was sent.
    return body.find('\0') == std::string_view::npos && IsValidUtf8(body) && IsJsonObjectText(body);
}

std::string_view CloudApi::TargetPath(std::string_view target) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (target.starts_with(scheme)) {
            const size_t slash = target.find('/', scheme.size());
            target = slash == std::string_view::npos ? "/" : target.substr(slash);
            break;
        }
    }
    // Without a '?' find gives npos, and substr then keeps the whole target.
    return target.substr(0, target.find('?'));
}

HttpResponse CloudApi::Handle(const HttpRequest& request, const std::string& clientAddress) {
    const std::string_view path = TargetPath(View(request.target()));
    // The lambda brings returned and thrown outcomes to the same AddCors call. Without those
    // headers a browser would hide the error from a page of an allowed origin.
    HttpResponse response = [&] {
        try {
            return Route(request, path, clientAddress);
        } catch (const StoreError& e) {
            // The cause goes to the log only; the client gets the fixed text for 503.
            Report(LogLevel::Error, "Storage failed during " +
                                        std::string(View(request.method_string())) + " " +
                                        std::string(path) + ": " + e.what());
            return ErrorAnswer(503, request.version(), ErrorText(503));
        } catch (const std::exception& e) {
            Report(LogLevel::Error, "Request " + std::string(View(request.method_string())) + " " +
                                        std::string(path) + " failed: " + e.what());
            return ErrorAnswer(500, request.version(), ErrorText(500));
        }
    }();
    AddCors(request, response);
    return response;
}

HttpResponse CloudApi::Refusal(unsigned status, const HttpRequest* header) const {
    // A null header means there is no request to take the version from, so 11 stands in, which is
    // HTTP/1.1 in Beast's numbering.
    HttpResponse response = ErrorAnswer(status, header ? header->version() : 11, ErrorText(status));
    if (header) {
        AddCors(*header, response);
    }
    return response;
}

// A known path with a served method returns inside its branch. What falls out of the chain is a
// known path with another method, and `allow` then feeds the OPTIONS or 405 answer: DELETE on
// /v1/health gives 405 with "Allow: GET, OPTIONS". An unknown path is 404 for every method.
HttpResponse CloudApi::Route(const HttpRequest& request, std::string_view path,
                             const std::string& clientAddress) {
    const http::verb method = request.method();
    std::string_view allow;
    std::string userId;
    if (path == "/v1/accounts/anonymous") {
        allow = "POST, OPTIONS";
        if (method == http::verb::post) {
            return SignUp(request, clientAddress);
        }
    } else if (path == "/v1/health") {
        allow = "GET, OPTIONS";
        if (method == http::verb::get) {
            return Health(request);
        }
    } else if (path.starts_with(kSavesPrefix) &&
               LooksLikeUserId(path.substr(kSavesPrefix.size()))) {
        // An id of the wrong shape does not get here: it ends as a 404 without a token check or a
        // store call.
        allow = "GET, PUT, OPTIONS";
        userId = std::string(path.substr(kSavesPrefix.size()));
        if (method == http::verb::get) {
            return GetSave(request, userId);
        }
        if (method == http::verb::put) {
            return PutSave(request, userId);
        }
    } else {
        return ErrorAnswer(404, request.version(), ErrorText(404));
    }
    if (method == http::verb::options) {
        return Preflight(request, allow);
    }
    HttpResponse refused = ErrorAnswer(405, request.version(), ErrorText(405));
    refused.set(http::field::allow, allow);
    return refused;
}

// No token is asked for, because browsers send a preflight without credentials.
// Access-Control-Allow-Origin is not set here either; Handle adds it through AddCors.
HttpResponse CloudApi::Preflight(const HttpRequest& request, std::string_view allow) {
    HttpResponse response = Answer(204, request.version());
    response.set(http::field::allow, allow);
    const auto origin = request.find(http::field::origin);
    if (origin == request.end() ||
        request.find(http::field::access_control_request_method) == request.end()) {
        return response;  // a plain OPTIONS: which methods there are
    }
    if (cors_.AllowedOriginFor(View(origin->value())).empty()) {
        return ErrorAnswer(403, request.version(), "this origin may not call the API");
    }
    // A method or request header missing from these lists is blocked by browsers, so a new one
    // must be added here as well as in Route. The max age is in seconds: a browser may reuse the
    // answer for ten minutes.
    response.set(http::field::access_control_allow_methods, "GET, PUT, POST");
    response.set(http::field::access_control_allow_headers, "Authorization, Content-Type");
    response.set(http::field::access_control_max_age, "600");
    return response;
}

void CloudApi::AddCors(const HttpRequest& request, HttpResponse& response) const {
    if (!cors_.Enabled()) {
        return;
    }
    // The answer depends on the Origin, so a cache must not hand one page's answer to another.
    response.set(http::field::vary, "Origin");
    // Vary is already set at this point, so answers without an Origin or for a refused one carry
    // it too.
    const auto origin = request.find(http::field::origin);
    if (origin == request.end()) {
        return;
    }
    const std::string allowed = cors_.AllowedOriginFor(View(origin->value()));
    if (!allowed.empty()) {
        response.set(http::field::access_control_allow_origin, allowed);
        // Page scripts can read only a few response headers across origins unless they are named
        // here. These two come with the 429 and 401 answers.
        response.set(http::field::access_control_expose_headers, "Retry-After, WWW-Authenticate");
    }
}

HttpResponse CloudApi::SignUp(const HttpRequest& request, const std::string& clientAddress) {
    // The limiter is asked first, so a refused sign-up creates no id and writes nothing to the
    // store.
    if (!signups_.Allow(clientAddress)) {
        HttpResponse refused = ErrorAnswer(429, request.version(),
                                           "too many sign-ups from this address, try again later");
        refused.set(http::field::retry_after,
                    std::to_string(signups_.RetryAfterSeconds(clientAddress)));
        return refused;
    }
    const std::string userId = NewUserId();
    const std::string token = NewToken();
    // The account is stored before the answer is built: if the store throws, no token is handed
    // out. Only the hash is kept, so the answer below is where the client gets its token.
    store_.CreateAccount(userId, hasher_.Hash(token));
    return JsonAnswer(201, request.version(), json{{"userId", userId}, {"token", token}}.dump());
}

// Callers dereference `refusal` without a check whenever no account comes back, so each path that
// returns nothing must fill it first. Store failures leave as exceptions and become a 503 in
// Handle.
std::optional<StoredAccount> CloudApi::Authorize(const HttpRequest& request,
                                                 const std::string& userId, bool withSave,
                                                 std::optional<HttpResponse>& refusal) {
    const auto unauthorized = [&] {
        refusal = ErrorAnswer(401, request.version(), ErrorText(401));
        refusal->set(http::field::www_authenticate, "Bearer");
    };
    const auto header = request.find(http::field::authorization);
    const std::string_view token =
        header == request.end() ? std::string_view() : BearerToken(View(header->value()));
    if (!LooksLikeToken(token)) {
        unauthorized();
        return std::nullopt;
    }
    const std::string hash = hasher_.Hash(token);
    // The cache holds hashes but no saves, so it can serve only callers that do not need the
    // record. A miss or a mismatch is no refusal yet: the store decides.
    if (!withSave) {
        const std::optional<std::string> known = tokenHashes_.Find(userId);
        if (known && SameHash(*known, hash)) {
            return StoredAccount{*known, std::nullopt};
        }
    }
    std::optional<StoredAccount> account = store_.FindAccount(userId, withSave);
    if (account && SameHash(account->tokenHash, hash)) {
        // Only a hash that the store has just confirmed is remembered, so wrong tokens do not fill
        // the cache.
        tokenHashes_.Remember(userId, account->tokenHash);
        return account;
    }
    // A token of some other account gives 403, an unknown token 401. A path that names an unknown
    // user ends here too and gets the same answers.
    if (store_.FindUserByTokenHash(hash)) {
        refusal = ErrorAnswer(403, request.version(), ErrorText(403));
    } else {
        unauthorized();
    }
    return std::nullopt;
}

HttpResponse CloudApi::GetSave(const HttpRequest& request, const std::string& userId) {
    std::optional<HttpResponse> refusal;
    // Passing true loads the record together with the account in one store call and bypasses the
    // hash cache.
    const std::optional<StoredAccount> account = Authorize(request, userId, true, refusal);
    if (!account) {
        return std::move(*refusal);
    }
    if (!account->save) {
        return ErrorAnswer(404, request.version(), "no save uploaded for this user");
    }
    return JsonAnswer(200, request.version(), *account->save);
}

HttpResponse CloudApi::PutSave(const HttpRequest& request, const std::string& userId) {
    std::optional<HttpResponse> refusal;
    // Runs before the body check, so a caller without the right token gets 401 or 403 whatever was
    // sent. Passing false lets a cached hash spare the store lookup.
    if (!Authorize(request, userId, false, refusal)) {
        return std::move(*refusal);
    }
    if (!IsAcceptableSave(request.body())) {
        return ErrorAnswer(400, request.version(),
                           "the body must be one JSON object in UTF-8 without NUL characters");
    }
    store_.PutSave(userId, request.body());
    return Answer(204, request.version());
}

// Catches StoreError itself instead of leaving it to Handle, so that both outcomes have a "status"
// body. Other exceptions still become Handle's 500.
HttpResponse CloudApi::Health(const HttpRequest& request) {
    try {
        store_.Ping();
        return JsonAnswer(200, request.version(), R"({"status":"ok"})");
    } catch (const StoreError& e) {
        Report(LogLevel::Error, std::string("Health check: storage does not answer: ") + e.what());
        return JsonAnswer(503, request.version(), R"({"status":"unavailable"})");
    }
}

void CloudApi::Report(LogLevel level, const std::string& text) {
    // Handle may run on several threads at once; the lock lets one line at a time into the log.
    const std::lock_guard lock(logMutex_);
    log_.Write(level, text);
}

}  // namespace dg::cloud
