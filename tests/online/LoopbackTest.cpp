// The online client over a real WebSocket to the server on loopback.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include "engine/net/WebSocket.h"
#include "online/OnlineClient.h"
#include "online/WireUnits.h"
#include "server/Server.h"

namespace {

using namespace online;

// A server on its own thread, stepping every millisecond.
struct ServerThread {
    // Declared before the server, which is built on it, and so destroyed after it.
    boost::asio::io_context io;
    server::Server srv;
    std::thread thread;
    uint16_t port = 0;
    // The port is read before the thread starts, so nothing else touches the server at that
    // moment. A failed start is reported with ADD_FAILURE because fatal assertions cannot be used
    // in a constructor.
    explicit ServerThread(server::ServerConfig c) : srv(io, c) {
        std::string error;
        if (!srv.start(error)) ADD_FAILURE() << error;
        port = srv.port();
        // The time limit lets the join in the destructor return even if the context never runs out
        // of work.
        thread = std::thread([this] { io.run_for(std::chrono::seconds(20)); });
    }
    ~ServerThread() {
        // Stop may be called from another thread. The join has to follow before the members go,
        // since destroying a running thread ends the program.
        io.stop();
        thread.join();
    }
};

server::ServerConfig config() {
    server::ServerConfig c;
    c.address = "127.0.0.1";
    // Port 0 lets the system choose a free one, which is read back after the start.
    c.port = 0;
    c.stepMicros = 1000;
    c.matchSeconds = 60;
    c.seed = 5;
    return c;
}

std::string url(uint16_t port) { return "ws://127.0.0.1:" + std::to_string(port) + "/play"; }

// Steps the client every millisecond until `done` or the time is up.
template <class F>
bool runUntil(OnlineClient& c, const sim::Command& cmd, F done, int ms = 5000) {
    // The limit counts steps, not time: each sleeps at least 1 ms, so 5000 steps take five seconds
    // or more. The condition is checked after a step, so the client always gets at least one.
    for (int i = 0; i < ms; ++i) {
        c.step(cmd);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(OnlineLoopback, APlayerJoinsAndTheServerMovesItsBallTheWayItSteers) {
    ServerThread s(config());
    OnlineClient client([&] { return kite::openWebSocket(url(s.port)); },
                        net::Hello{.intent = net::Intent::CreatePrivate, .name = 5, .skin = 3});
    sim::Command right;
    right.steer = true;
    right.direction = {1.f, 0.f};
    ASSERT_TRUE(runUntil(client, right, [&] { return client.status() == OnlineStatus::Playing; }));
    ASSERT_TRUE(client.room().has_value());
    // Needs a view, so it is called only once the client is playing. The -1 for a ball missing
    // from the view fails the position check at the end.
    auto ownX = [&] {
        const net::View& v = *client.state().view();
        for (const net::BallState& b : v.balls)
            if (b.key == v.own) return fromWire(b.x);
        return -1.f;
    };
    const float start = ownX();
    const int snapshots = client.state().snapshots();
    // Heading right, the server's ball goes right (or rests against the arena's wall).
    ASSERT_TRUE(runUntil(client, right, [&] { return client.state().snapshots() > snapshots + 40; }));
    // From 1000 the ball must pass 1050; from 2850 it need only pass 2860, as the wall may stop it
    // before 2900.
    EXPECT_GT(ownX(), std::min(start + 50.f, 2860.f));
    EXPECT_EQ(client.status(), OnlineStatus::Playing);
}

TEST(OnlineLoopback, AnotherVersionIsToldToUpdateAndNoServerIsSaidSoQuickly) {
    ServerThread s(config());
    OnlineClient old([&] { return kite::openWebSocket(url(s.port)); }, net::Hello{.version = net::kProtocolVersion + 1});
    // Waits for any way out of Connecting, so a wrong outcome shows up in the next check and not
    // as a timeout.
    EXPECT_TRUE(runUntil(old, {}, [&] { return old.status() != OnlineStatus::Connecting; }));
    EXPECT_EQ(old.problem(), Problem::UpdateNeeded);

    // A port nobody listens on: bound and closed again.
    uint16_t closed = 0;
    {
        // Leaving the block closes the acceptor, which frees the port number for the attempt below
        // to fail on.
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        closed = a.local_endpoint().port();
    }
    OnlineClient none([&] { return kite::openWebSocket(url(closed)); }, net::Hello{});
    EXPECT_TRUE(runUntil(none, {}, [&] { return none.status() != OnlineStatus::Connecting; }, 3000));
    EXPECT_EQ(none.problem(), Problem::Unreachable);
    EXPECT_FALSE(none.socketError().empty());
}

// A missing port becomes 80 for ws and 443 for wss, a missing path becomes "/", and the brackets
// round an IPv6 host are taken off. Port 0, 70000 (above the 16-bit limit of 65535) and "12ab" are
// refused whole, not trimmed to something usable.
TEST(SocketAddress, ReadsWhatAPlayerMayTypeAndRefusesTheRest) {
    struct Case {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        uint16_t port;
        const char* path;
    };
    const Case cases[] = {
        {"ws://127.0.0.1:18200/play", true, false, "127.0.0.1", 18200, "/play"},
        {"ws://example.org", true, false, "example.org", 80, "/"},
        {"wss://example.org/play", true, true, "example.org", 443, "/play"},
        {"ws://[::1]:8480/play", true, false, "::1", 8480, "/play"},
        {"http://example.org/", false, false, "", 0, ""},
        {"ws://:8480/", false, false, "", 0, ""},
        {"ws://host:0/", false, false, "", 0, ""},
        {"ws://host:70000/", false, false, "", 0, ""},
        {"ws://host:12ab/", false, false, "", 0, ""},
        {"ws://us er@host/", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        kite::SocketAddress a;
        ASSERT_EQ(kite::parseSocketAddress(c.url, a), c.ok) << c.url;
        // A refused address has no parts to compare.
        if (!c.ok) continue;
        EXPECT_EQ(a.secure, c.secure) << c.url;
        EXPECT_EQ(a.host, c.host) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.path, c.path) << c.url;
    }
}

} // namespace
