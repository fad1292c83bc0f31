/*
 * Binds the fields of a caller's options struct to CLI11 options, so that parsing the command line
 * writes straight into that struct. Nothing is parsed here: the caller registers the options first
 * and then calls parse on the same app. The options hold references to the fields, so the struct
 * must outlive the parse. A field whose option is not given keeps the value it had on entry.
 * Values that fail a check make the parse throw a CLI::ParseError.
 */
#include "ServerCommandLine.h"

#include "cloud/CorsPolicy.h"

namespace dg::cloud {

void DefineServerOptions(CLI::App& app, ServerCommandLine& options) {
    app.add_option("--listen", options.listen, "ADDRESS:PORT to serve on")->capture_default_str();
    app.add_option("--db", options.db, "sqlite:PATH or postgresql://user@host/database")
        ->capture_default_str();
    app.add_option("--threads", options.server.threads,
                   "threads serving all connections (reading, answering, storage calls)")
        ->capture_default_str()
        ->check(CLI::Range(1, 4096));
    app.add_option("--db-connections", options.store.connections, "database connections kept open")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--signup-limit", options.server.signupsPerMinute,
                   "anonymous sign-ups per minute and client address (0: no limit)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--max-connections-per-address", options.server.maxConnectionsPerAddress,
                   "connections open at once from one client address (0: no limit)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--max-connections", options.server.maxConnections,
                   "connections open at once in all (0: no limit but the system's)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    // take_all keeps the values of repeated options, so two --allow-origin options give two
    // entries in the list.
    app.add_option("--allow-origin", options.server.allowedOrigins,
                   "a web page origin allowed to call the API (CORS), as in "
                   "https://play.example.org, or * for any; repeatable")
        ->take_all()
        ->check(CLI::Validator(
            [](std::string& origin) {
                // A CLI11 validator answers with an empty string to accept a value; other text is
                // the error message shown to the user.
                return origin == "*" || CorsPolicy::IsOrigin(origin)
                           ? std::string()
                           : "expected * or scheme://host[:port], got \"" + origin + "\"";
            },
            "ORIGIN"));
    // Either path is accepted alone here; main refuses one without the other after parsing.
    app.add_option("--tls-cert", options.server.tlsCertFile, "PEM certificate: serve https");
    app.add_option("--tls-key", options.server.tlsKeyFile, "PEM private key of --tls-cert");
    app.add_option("--log-file", options.logFile, "also write the log to this file");
}

}  // namespace dg::cloud
