#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <boost/asio/io_context.hpp>
#include "server/Server.h"

// The rooms of a test program: a server on a free loopback port, serving the browser build in
// `webFolder` beside them, with room for the test's clients from one address. Null (and the
// reason on stderr) when it cannot listen.
inline std::unique_ptr<server::Server> startLoopbackRoomServer(boost::asio::io_context& io, const std::string& webFolder,
                                                               const char* program) {
    server::ServerConfig c;
    c.address = "127.0.0.1";
    c.port = 0;
    c.maxPerAddress = 32;
    c.webFolder = webFolder;
    auto srv = std::make_unique<server::Server>(io, c);
    std::string error;
    if (!srv->start(error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return nullptr;
    }
    return srv;
}
