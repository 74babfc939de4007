// The brevon program itself joins a room by its code (headless) and steers by touch: the room
// sees its ball go the way the finger pushes.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/wait.h>
#include <boost/asio/io_context.hpp>
#include "engine/net/WebSocket.h"
#include "online/OnlineClient.h"
#include "online/WireUnits.h"
#include "server/Server.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using namespace online;

// Points the ball must travel leftwards (over a second's run at its size; far balls are sent on a
// 64-point grid).
constexpr float kTravel = 200.f;

TEST(DesktopJoin, TheProgramJoinsByCodeAndItsBallGoesWhereTheFingerPushes) {
    server::ServerConfig c;
    c.address = "127.0.0.1";
    c.port = 0;
    c.seed = 11;
    boost::asio::io_context io;
    server::Server srv(io, c);
    std::string error;
    ASSERT_TRUE(srv.start(error)) << error;
    std::thread serving([&io] { io.run_for(std::chrono::seconds(90)); });
    const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port()) + "/play";

    // The first person makes the room and watches it.
    OnlineClient host([&] { return kite::openWebSocket(url); }, net::Hello{.intent = net::Intent::CreatePrivate, .name = 1});
    for (int i = 0; i < 5000 && host.status() != OnlineStatus::Playing; ++i) {
        host.step({});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(host.status(), OnlineStatus::Playing);
    const std::string code = net::toString(*host.room());

    std::string dir = testsupport::makeScratchDir("online-join");
    ASSERT_FALSE(dir.empty());
    // A finger goes down right of the middle and pushes to the left: the stick steers left.
    std::ofstream(dir + "/steer.txt") << "30 down 700 300 1\n40 move 560 300 1\n";
    const std::string command = std::string("'") + BREVON_BINARY_DIR + "/brevon' --headless --seed 3 --profile-dir '" +
                                dir + "/profile' --resources '" + BREVON_RESOURCE_DIR + "' --server " + url +
                                " --online " + code + " --input '" + dir + "/steer.txt' --frames 100000000 > '" + dir +
                                "/out.txt' 2>&1 & echo $! > '" + dir + "/pid'";
    fs::create_directories(dir + "/profile");
    ASSERT_EQ(std::system(command.c_str()), 0);

    // The other person's ball, as the room sends it: first seen, then later (a new life, a new
    // key: watched from where it came back).
    std::optional<kite::Vec2> first, last;
    uint32_t watched = net::kNone;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    int seen = 0;
    auto travelledLeft = [&] { return first && last && first->x - last->x > kTravel; };
    while (std::chrono::steady_clock::now() < end && !travelledLeft() &&
           (host.status() == OnlineStatus::Playing || host.status() == OnlineStatus::Respawning)) {
        host.step({});
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const auto& v = host.state().view();
        if (!v) continue;
        for (const net::BallState& b : v->balls) {
            // Far from the host a ball comes on a 64-point grid: enough to see it travel.
            if (b.key == v->own || !(b.flags & 1)) continue;
            if (b.key != watched) {
                watched = b.key;
                first = positionOf(b);
                last.reset();
            } else {
                last = positionOf(b);
            }
            ++seen;
        }
    }
    int pid = 0;
    std::ifstream(dir + "/pid") >> pid;
    if (pid > 0) std::system(("kill " + std::to_string(pid)).c_str());
    io.stop();
    serving.join();
    ASSERT_TRUE(first && last) << "the program's ball never showed up (" << seen << " states)";
    EXPECT_GT(first->x - last->x, kTravel) << "the finger pushed left: from (" << first->x << ", " << first->y << ") to ("
                                          << last->x << ", " << last->y << ")";
    if (!HasFailure()) testsupport::removeScratchDir(dir);
}

} // namespace
