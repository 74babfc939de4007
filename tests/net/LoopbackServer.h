#pragma once
// A server on a free loopback port and the io_context that runs it, the clients made for it
// and anything else the test puts there (a relay), all on the test's own thread.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>
#include <boost/asio/io_context.hpp>
#include "server/HeadlessClient.h"
#include "server/Server.h"

namespace nettest {

// Listens on 127.0.0.1, any free port, with a fixed seed; steps as given.
server::ServerConfig loopbackConfig(int stepMicros);

struct LoopbackServer {
    boost::asio::io_context io;
    server::Server srv;
    // The board of each room as it closed.
    std::vector<std::vector<net::BoardRow>> closedBoards;

    // Starts listening (a failure to is the test's).
    explicit LoopbackServer(const server::ServerConfig& config);

    // A client of the server started at once, stepping at the server's rate; through another
    // port (a relay) when one is given.
    std::shared_ptr<server::HeadlessClient> client(net::Hello hello, uint16_t port = 0);
    // Runs until `done` holds or the time is up; whether it holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000));
    void runFor(std::chrono::milliseconds time);
};

} // namespace nettest
