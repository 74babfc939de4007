// A room for the browser test: serves the browser build and a room on a free loopback port,
// takes the first seat, prints "READY <port> <code>" and then waits for another person's ball
// to travel; prints "MOVED <points> <dx> <dy>" and exits 0 once it has, 1 after a minute without.
// Usage: online_probe WEB_FOLDER
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <boost/asio/io_context.hpp>
#include "engine/net/WebSocket.h"
#include "online/OnlineClient.h"
#include "online/WireUnits.h"
#include "tests/online/native/LoopbackRoomServer.h"

int main(int argc, char** argv) {
    boost::asio::io_context io;
    auto srv = startLoopbackRoomServer(io, argc > 1 ? argv[1] : "", "online_probe");
    if (!srv) return 2;
    std::thread serving([&io] { io.run_for(std::chrono::seconds(90)); });
    const std::string url = "ws://127.0.0.1:" + std::to_string(srv->port()) + "/play";
    online::OnlineClient host([&] { return kite::openWebSocket(url); },
                              net::Hello{.intent = net::Intent::CreatePrivate, .name = 1});
    int rc = 1;
    std::optional<kite::Vec2> first;
    uint32_t watched = net::kNone;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ready = false;
    while (std::chrono::steady_clock::now() < end) {
        host.step({});
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        // The seat's own ball may be eaten: it waits to come back and watches on.
        if (host.status() != online::OnlineStatus::Playing && host.status() != online::OnlineStatus::Respawning &&
            host.status() != online::OnlineStatus::Connecting)
            break;
        if (!ready && host.room()) {
            std::printf("READY %u %s\n", srv->port(), net::toString(*host.room()).c_str());
            std::fflush(stdout);
            ready = true;
        }
        const auto& v = host.state().view();
        if (!v) continue;
        for (const net::BallState& b : v->balls) {
            // Far from this seat a ball comes on a 64-point grid: enough to see it travel.
            if (b.key == v->own || !(b.flags & 1)) continue;
            const kite::Vec2 at = online::positionOf(b);
            // A new life is watched from where it came back.
            if (b.key != watched) {
                watched = b.key;
                first = at;
            }
            if (first->distance(at) > 200.f) {
                std::printf("MOVED %.0f %.0f %.0f\n", first->distance(at), at.x - first->x, at.y - first->y);
                rc = 0;
            }
        }
        if (rc == 0) break;
    }
    if (rc != 0)
        std::printf("NOT MOVED%s (seat %d, %s)\n", first ? "" : " (no other person came)", static_cast<int>(host.status()),
                    host.socketError().c_str());
    std::fflush(stdout);
    io.stop();
    serving.join();
    return rc;
}
