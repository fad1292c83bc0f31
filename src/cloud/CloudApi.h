#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/CorsPolicy.h"
#include "cloud/Crypto.h"
#include "cloud/SaveStore.h"
#include "cloud/SignupLimiter.h"
#include "cloud/TokenHashCache.h"
#include "platform/log/Log.h"

namespace dg::cloud {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The API, from a whole request to its answer, without any networking (the server reads and
// writes; tests and the fuzzer call it directly):
//   POST /v1/accounts/anonymous        -> 201 {"userId", "token"}
//   PUT  /v1/saves/{userId}  (Bearer)  -> 204, the user's record replaced by the JSON object
//   GET  /v1/saves/{userId}  (Bearer)  -> 200 the record, 404 when none was uploaded
//   GET  /v1/health                    -> 200 when the storage answers, else 503
//   OPTIONS (CORS preflight)           -> 204 for an allowed origin, else 403
// Safe to call from many threads at once.
class CloudApi {
  public:
    CloudApi(SaveStore& store, int signupsPerMinute, CorsPolicy cors, Log& log);

    HttpResponse Handle(const HttpRequest& request, const std::string& clientAddress);
    // An answer the server gives by itself (a framing error, a deadline): a JSON error with the
    // usual headers, CORS included when the request's header was read.
    HttpResponse Refusal(unsigned status, const HttpRequest* header) const;
    // The save text as the storage may keep it: one JSON object of valid UTF-8 without NUL.
    static bool IsAcceptableSave(std::string_view body);
    // The path of a request target without its query; the authority of an absolute target
    // ("http://host/v1/health") is dropped.
    static std::string_view TargetPath(std::string_view target);

    void Report(LogLevel level, const std::string& text);

  private:
    HttpResponse Route(const HttpRequest& request, std::string_view path,
                       const std::string& clientAddress);
    HttpResponse SignUp(const HttpRequest& request, const std::string& clientAddress);
    HttpResponse GetSave(const HttpRequest& request, const std::string& userId);
    HttpResponse PutSave(const HttpRequest& request, const std::string& userId);
    HttpResponse Health(const HttpRequest& request);
    HttpResponse Preflight(const HttpRequest& request, std::string_view allow);
    // The stored account when the request's token belongs to the path's user; otherwise puts
    // the 401 or 403 into `refusal` and returns nothing.
    std::optional<StoredAccount> Authorize(const HttpRequest& request, const std::string& userId,
                                           bool withSave, std::optional<HttpResponse>& refusal);
    void AddCors(const HttpRequest& request, HttpResponse& response) const;

    SaveStore& store_;
    const CorsPolicy cors_;
    Log& log_;
    std::mutex logMutex_;
    SignupLimiter signups_;
    const TokenHasher hasher_;
    TokenHashCache tokenHashes_;
};

// Valid UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace dg::cloud
