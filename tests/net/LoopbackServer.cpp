/*
 * The server and its clients share one io_context, run only by runUntil and runFor, 5 ms at a
 * time, so between those calls a test reads their state while no handler runs.
 */
#include "net/LoopbackServer.h"
#include <gtest/gtest.h>
#include <string>

namespace nettest {

server::ServerConfig loopbackConfig(int stepMicros) {
    server::ServerConfig c;
    c.address = "127.0.0.1";
    c.port = 0;
    c.stepMicros = stepMicros;
    c.seed = 42;
    return c;
}

LoopbackServer::LoopbackServer(const server::ServerConfig& config) : srv(io, config) {
    std::string error;
    if (!srv.start(error)) ADD_FAILURE() << error;
    // The callback keeps this, so the object must stay where it is while the server can close
    // rooms.
    srv.onRoomClosed = [this](const net::Room& r) { closedBoards.push_back(r.board()); };
}

std::shared_ptr<server::HeadlessClient> LoopbackServer::client(net::Hello hello, uint16_t port) {
    auto c = std::make_shared<server::HeadlessClient>(io, "127.0.0.1", port ? port : srv.port(), hello,
                                                      srv.config().stepMicros);
    c->start();
    return c;
}

bool LoopbackServer::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The limit is looked at between slices, after done: a condition that already holds passes
        // even with a limit of zero.
        if (std::chrono::steady_clock::now() > end) return false;
        io.run_for(std::chrono::milliseconds(5));
    }
    return true;
}

void LoopbackServer::runFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) io.run_for(std::chrono::milliseconds(5));
}

} // namespace nettest
