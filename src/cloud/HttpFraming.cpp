#include "cloud/HttpFraming.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/write.hpp>
#include <sstream>

namespace dg::cloud {
namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;

bool IsHttpError(const boost::system::error_code& error) {
    return error.category() == http::make_error_code(http::error::bad_method).category();
}

unsigned TransferCodingRefusal(const HttpRequest& header) {
    size_t fields = 0;
    size_t chunked = 0;
    bool chunkedLast = false;
    const auto [first, last] = header.equal_range(http::field::transfer_encoding);
    for (auto field = first; field != last; ++field) {
        ++fields;
        for (const auto coding : http::token_list{field->value()}) {
            if (!beast::iequals(coding, "chunked")) {
                return 501;
            }
            ++chunked;
            chunkedLast = true;
        }
    }
    if (fields == 0) {
        return 0;
    }
    // chunked exactly once and last, and never beside a Content-Length (RFC 9112 section 6).
    const bool bad = chunked != 1 || !chunkedLast || header.version() < 11 ||
                     header.find(http::field::content_length) != header.end();
    return bad ? 400 : 0;
}

void Append(std::string& wire, const HttpResponse& response) {
    std::ostringstream text;
    text << response;
    wire += text.str();
}

}  // namespace

unsigned HeaderRefusal(const HttpRequest& header, const RequestLimits& limits) {
    if (static_cast<size_t>(std::distance(header.begin(), header.end())) > limits.maxHeaderFields) {
        return 431;
    }
    const auto hosts = header.equal_range(http::field::host);
    const auto hostCount = std::distance(hosts.first, hosts.second);
    if (hostCount > 1 || (header.version() >= 11 && hostCount != 1)) {
        return 400;
    }
    if (const unsigned coding = TransferCodingRefusal(header)) {
        return coding;
    }
    const auto expect = header.find(http::field::expect);
    if (expect != header.end() && !beast::iequals(expect->value(), "100-continue")) {
        return 417;
    }
    return 0;
}

unsigned ReadErrorStatus(const boost::system::error_code& error) {
    if (error == http::error::body_limit) {
        return 413;
    }
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
        return 431;
    }
    // A deadline closes the connection itself: there is nobody left to answer.
    if (error == http::error::end_of_stream || error == http::error::partial_message ||
        error == http::error::short_read) {
        return 0;
    }
    return IsHttpError(error) ? 400 : 0;
}

bool ExpectsContinue(const HttpRequest& header) {
    const auto expect = header.find(http::field::expect);
    return expect != header.end() && beast::iequals(expect->value(), "100-continue");
}

std::string AnswerRequests(CloudApi& api, std::string_view bytes, const RequestLimits& limits,
                           const std::string& clientAddress) {
    std::string wire;
    while (!bytes.empty()) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
        parser.body_limit(limits.maxBodyBytes);
        // Header and body one after the other, as a connection reads them.
        parser.eager(false);
        const auto refuse = [&](unsigned status) {
            HttpResponse refusal = api.Refusal(status, &parser.get());
            refusal.keep_alive(false);
            Append(wire, refusal);
            return wire;
        };
        boost::system::error_code error;
        bool continued = false;
        while (!parser.is_done()) {
            if (bytes.empty()) {
                return wire;  // the peer stopped in the middle of a request
            }
            const bool headerDone = parser.is_header_done();
            const size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
            bytes.remove_prefix(used);
            if (error && error != http::error::need_more) {
                const unsigned status = ReadErrorStatus(error);
                return status ? refuse(status) : wire;
            }
            if (!headerDone && parser.is_header_done()) {
                if (const unsigned status = HeaderRefusal(parser.get(), limits)) {
                    return refuse(status);
                }
                if (!continued && !parser.is_done() && ExpectsContinue(parser.get())) {
                    wire += "HTTP/1.1 100 Continue\r\n\r\n";
                    continued = true;
                }
            }
            if (used == 0) {
                return wire;  // what is left is not enough to go on with
            }
            error = {};
        }
        HttpResponse response = api.Handle(parser.get(), clientAddress);
        const bool keepAlive = parser.get().keep_alive();
        response.keep_alive(keepAlive);
        Append(wire, response);
        if (!keepAlive) {
            break;
        }
    }
    return wire;
}

}  // namespace dg::cloud
