#pragma once

#include <boost/system/error_code.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "cloud/CloudApi.h"

namespace dg::cloud {

// What a request may be, checked while it is read: the header before any of the body, the
// body's size while it arrives (chunked or not), so no client makes the server hold more.
struct RequestLimits {
    size_t maxHeaderBytes = 8 * 1024;
    size_t maxHeaderFields = 64;
    size_t maxBodyBytes = 64 * 1024;
};

// The status that refuses a request whose header has been read, or 0 when its body may be read:
// 431 too many fields, 400 an HTTP/1.1 request without exactly one Host or with chunked
// framing that is not the last coding, 501 a transfer coding other than chunked, 417 an Expect
// other than 100-continue.
unsigned HeaderRefusal(const HttpRequest& header, const RequestLimits& limits);

// The answer to a request that could not be read (400 malformed, 413 body too large, 431 header
// too large), or 0 when the connection simply ends (the peer closed it, a deadline passed).
unsigned ReadErrorStatus(const boost::system::error_code& error);

// The client waits for "100 Continue" before it sends the body.
bool ExpectsContinue(const HttpRequest& header);

// Reads the requests in `bytes` one after another with the server's own checks and answers
// each through `api`, as a connection would, until one must close the connection. Returns the
// answers as they would go on the wire. For tests and the fuzzer.
std::string AnswerRequests(CloudApi& api, std::string_view bytes, const RequestLimits& limits,
                           const std::string& clientAddress = "127.0.0.1");

}  // namespace dg::cloud
