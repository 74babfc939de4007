// brevon-server: online rooms for the game, on their own.
//   brevon-server [--config FILE] [--KEY=VALUE ...]
// Keys as in the configuration file (dist/brevon-server.conf). SIGTERM drains: no new players,
// the rooms play out, then the server exits.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include "server/Server.h"
#include "server/ServerConfig.h"

namespace {

int usage() {
    std::cerr << "usage: brevon-server [--config FILE] [--address=A] [--port=N] [--max-rooms=N] [--seats=N]\n"
                 "       [--max-per-address=N] [--rules=challenge|classic] [--match-seconds=N]\n"
                 "       [--certificate=PEM --private-key=PEM] [--step-micros=N] [--seed=N]\n";
    return 2;
}

} // namespace

// Options take effect from left to right, so one given after --config overrides what the file set.
int main(int argc, char** argv) {
    server::ServerConfig config;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The comma drops usage()'s 2: help that was asked for exits with 0, a bad command line
        // with 2.
        if (a == "--help" || a == "-h") return usage(), 0;
        if (a == "--version") {
            std::cout << "brevon-server " << BREVON_VERSION << " (protocol " << net::kProtocolVersion << ")\n";
            return 0;
        }
        // A --config with no file after it falls through to the '=' test below and gets the usage
        // text.
        if (a == "--config" && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            if (!in) {
                std::cerr << "brevon-server: cannot read " << argv[i] << "\n";
                return 1;
            }
            std::stringstream text;
            text << in.rdbuf();
            auto c = server::parseConfig(text.str(), config, error);
            if (!c) {
                std::cerr << "brevon-server: " << argv[i] << ": " << error << "\n";
                return 1;
            }
            config = *c;
            continue;
        }
        // Splits at the first '=': "--port=80" has it at 6, giving the key "port" and the value
        // "80".
        const auto eq = a.find('=');
        if (a.rfind("--", 0) != 0 || eq == std::string::npos) return usage();
        if (!server::applyOption(config, a.substr(2, eq - 2), a.substr(eq + 1), error)) {
            std::cerr << "brevon-server: " << error << "\n";
            return 2;
        }
    }

    boost::asio::io_context io;
    server::Server srv(io, config);
    if (!srv.start(error)) {
        std::cerr << "brevon-server: " << error << "\n";
        return 1;
    }
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    // The wait is not renewed, so the first signal starts the one drain. The handler holds srv by
    // reference, which works because io.run() returns before main's locals go.
    signals.async_wait([&](const boost::system::error_code& ec, int) {
        if (ec) return;
        std::cerr << "brevon-server: draining (" << srv.roomCount() << " rooms play out)\n";
        srv.drain();
    });
    std::cerr << "brevon-server: listening on " << config.address << ":" << srv.port()
              << (config.certificate.empty() ? " (ws)" : " (wss)") << "\n";
    // The pending signal wait counts as work and would keep io.run() from returning after the
    // server has stopped. Cancelling it completes the handler with an error, which its first line
    // ignores, so no drain is started.
    srv.onStopped = [&signals] { signals.cancel(); };
    // Blocks here, running the handlers on this thread, until no work is left.
    io.run();
    std::cerr << "brevon-server: stopped\n";
    return 0;
}
