// The online client over its real path: its own WebSocket, a relay on loopback that delays
// (150 ms +- 40 ms) and once stalls everything for two seconds, and the server stepping at the
// real rate. The own ball answers each turn in the step it is asked, the others never jump
// while the moment drawn runs on evenly, and the client ends with the server's board.
// What is asserted is what the client and the protocol guarantee, not how a loaded machine
// happens to schedule the threads: a jump of the moment drawn (the interpolation catching up)
// is where a jump of the balls is allowed, and the stall must cause one.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include "engine/net/WebSocket.h"
#include "net/TestRelay.h"
#include "online/OnlineClient.h"
#include "server/Server.h"

namespace {

using namespace online;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRealStep = 16667;
constexpr auto kFrame = std::chrono::microseconds(kRealStep);
// Balls this near are sent exactly (farther ones on a coarse grid, for the minimap).
constexpr float kNear = 700.f;

sim::Command steerTo(float angle) {
    sim::Command c;
    c.steer = true;
    c.direction = {std::cos(angle), std::sin(angle)};
    return c;
}

float angleBetween(float a, float b) {
    float d = std::fmod(b - a, 6.2831853f);
    if (d > 3.1415927f) d -= 6.2831853f;
    if (d < -3.1415927f) d += 6.2831853f;
    return std::fabs(d);
}

TEST(RelayedClient, PredictsAtOnceInterpolatesSmoothlyAndEndsWithTheServersBoard) {
    boost::asio::io_context io;
    server::ServerConfig config;
    config.address = "127.0.0.1";
    config.port = 0;
    config.matchSeconds = 12;
    config.stepMicros = kRealStep;
    config.seed = 9;
    server::Server srv(io, config);
    std::string error;
    ASSERT_TRUE(srv.start(error)) << error;
    std::mutex boardLock;
    std::vector<net::BoardRow> serverBoard;
    std::atomic<bool> closed{false};
    srv.onRoomClosed = [&](const net::Room& r) {
        std::lock_guard<std::mutex> hold(boardLock);
        serverBoard = r.board();
        closed = true;
    };
    nettest::TestRelay relay(io, srv.port(), 150ms, 40ms, 5);
    const uint16_t relayPort = relay.port();
    std::thread serving([&io] { io.run_for(60s); });
    const std::string url = "ws://127.0.0.1:" + std::to_string(relayPort) + "/play";
    OnlineClient client([&] { return kite::openWebSocket(url); }, net::Hello{.intent = net::Intent::CreatePrivate, .name = 6});

    // One client step per frame of wall time; a late frame is made up at once (the game's loop
    // does the same), so the client's steps keep the server's pace.
    Clock::time_point next = Clock::now();
    auto frame = [&](const sim::Command& c) {
        next += kFrame;
        const auto now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else if (now - next > 1s) {
            next = now;   // held up for long: no rush of steps
        }
        client.step(c);
    };
    float heading = 0.f;
    for (int i = 0; i < 600 && client.status() != OnlineStatus::Playing; ++i) frame(steerTo(heading));
    ASSERT_EQ(client.status(), OnlineStatus::Playing) << client.socketError();

    int turns = 0, smoothChecks = 0, resyncsOutsideStall = 0, resyncsAfterStall = 0;
    std::vector<std::string> jumps;
    std::map<uint32_t, kite::Vec2> lastSeen;
    double lastShown = client.others().shownStep();
    uint32_t appliedBeforeStall = 0;
    Clock::time_point stallStart{}, stallEnd{};
    // The stall comes after four seconds of play; what it held arrives within a second of its end
    // (the relay's delay and jitter).
    const int stallAt = 240;
    for (int i = 0; client.status() != OnlineStatus::Over && client.status() != OnlineStatus::Failed && i < 60 * 30; ++i) {
        if (i == stallAt) {
            appliedBeforeStall = client.state().view()->lastInput;
            stallStart = Clock::now();
            stallEnd = stallStart + 2s;
            std::promise<void> set;
            boost::asio::post(io, [&] {
                relay.stallUntil(stallEnd);
                set.set_value();
            });
            set.get_future().wait();
        }
        // A quarter turn every 45 steps: the ball must start turning in the very step asked.
        const bool turn = i % 45 == 0;
        if (turn) heading += 1.5707964f;
        const bool before = client.own().active();
        const float headingBefore = client.own().heading();
        const kite::Vec2 at = client.own().predicted();
        frame(steerTo(heading));
        if (turn && before && client.own().active() && client.status() == OnlineStatus::Playing) {
            const float was = angleBetween(headingBefore, heading);
            const float now = angleBetween(client.own().heading(), heading);
            EXPECT_LT(now, was - 0.1f) << "step " << i << ": the ball did not turn towards the new heading at once";
            EXPECT_GT(client.own().predicted().distance(at), 0.5f) << "step " << i;
            ++turns;
        }

        const double shown = client.others().shownStep();
        const bool resync = std::fabs(shown - lastShown) > 3.0;
        lastShown = shown;
        const auto wall = Clock::now();
        const bool nearStall = i >= stallAt && wall < stallEnd + 1500ms;
        if (resync) ++(nearStall ? resyncsAfterStall : resyncsOutsideStall);
        std::map<uint32_t, kite::Vec2> now;
        const kite::Vec2 own = client.own().shown();
        for (const ShownBall& b : client.others().balls()) {
            now[b.key] = b.position;
            auto it = lastSeen.find(b.key);
            if (it == lastSeen.end() || b.position.distance(own) > kNear || it->second.distance(own) > kNear) continue;
            const float moved = b.position.distance(it->second);
            ++smoothChecks;
            if (moved > std::max(b.radius, 8.f) && !resync)
                jumps.push_back("step " + std::to_string(i) + ": ball " + std::to_string(b.key) + " jumped " +
                                std::to_string(moved) + " (radius " + std::to_string(b.radius) + ")");
        }
        lastSeen = std::move(now);
    }
    // The room closes a moment after its last snapshot; the board comes with it.
    for (int i = 0; i < 500 && !closed; ++i) std::this_thread::sleep_for(10ms);
    io.stop();
    serving.join();

    ASSERT_EQ(client.status(), OnlineStatus::Over) << client.socketError();
    EXPECT_EQ(client.reconnects(), 0) << "a two-second stall is no lost connection";
    EXPECT_TRUE(jumps.empty()) << jumps.size() << " jumps, the first: " << jumps.front();
    EXPECT_GE(resyncsAfterStall, 1) << "the stall held nothing up";
    // Catching up is for a stall, not for every jitter of the relay.
    EXPECT_LE(resyncsOutsideStall, 3);
    EXPECT_GT(turns, 8);
    EXPECT_GT(smoothChecks, 500);
    EXPECT_EQ(srv.stats().dropped, 0u);
    ASSERT_TRUE(closed);
    ASSERT_TRUE(client.state().matchOver());
    std::lock_guard<std::mutex> hold(boardLock);
    EXPECT_EQ(client.state().matchOver()->board, serverBoard);
    // The commands held up by the stall reached the room, and the person kept its place.
    EXPECT_GT(client.state().view()->lastInput, appliedBeforeStall + 120);
    const bool listed = std::any_of(serverBoard.begin(), serverBoard.end(), [&](const net::BoardRow& r) { return r.name == 6; });
    EXPECT_TRUE(listed);
}

} // namespace
