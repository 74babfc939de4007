// Clients behind a relay that delays, jitters and stalls what passes, against a server stepping
// at the real rate: nobody is dropped for the burst a stall lets through, every snapshot decodes
// against what the client acknowledged, and everyone ends with the server's board.
#include <gtest/gtest.h>
#include <chrono>
#include <boost/asio/io_context.hpp>
#include "net/TestRelay.h"
#include "server/HeadlessClient.h"
#include "server/Server.h"

namespace {

using namespace net;
using server::HeadlessClient;
using namespace std::chrono_literals;

constexpr int kRealStep = 16667;

TEST(NetworkFaults, DelayJitterAndAStallCostNobodyTheirPlaceOrTheirBoard) {
    boost::asio::io_context io;
    server::ServerConfig config;
    config.address = "127.0.0.1";
    config.port = 0;
    config.matchSeconds = 6;
    config.stepMicros = kRealStep;
    config.seed = 7;
    server::Server srv(io, config);
    std::string error;
    ASSERT_TRUE(srv.start(error)) << error;
    std::vector<BoardRow> serverBoard;
    srv.onRoomClosed = [&](const Room& r) { serverBoard = r.board(); };
    nettest::TestRelay relay(io, srv.port(), 150ms, 40ms, 3);

    auto run = [&](auto done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) io.run_for(5ms);
        return done();
    };
    auto client = [&](uint16_t port, Hello h) {
        auto c = std::make_shared<HeadlessClient>(io, "127.0.0.1", port, h, kRealStep);
        c->start();
        return c;
    };
    std::vector<std::shared_ptr<HeadlessClient>> slow;
    slow.push_back(client(relay.port(), Hello{.intent = Intent::CreatePrivate, .name = 1}));
    ASSERT_TRUE(run([&] { return slow[0]->state.welcome().has_value(); }, 5000ms));
    const RoomCode code = slow[0]->state.welcome()->code;
    for (uint8_t n = 2; n <= 3; ++n) slow.push_back(client(relay.port(), Hello{.intent = Intent::JoinCode, .code = code, .name = n}));
    auto direct = client(srv.port(), Hello{.intent = Intent::JoinCode, .code = code, .name = 4});
    ASSERT_TRUE(run([&] { return direct->state.view() && slow[1]->state.view() && slow[2]->state.view(); }, 5000ms));

    // Two seconds of nothing either way, in the middle of the match.
    run([] { return false; }, 800ms);
    const uint32_t appliedBefore = slow[0]->state.view()->lastInput;
    relay.stallUntil(std::chrono::steady_clock::now() + 2000ms);
    ASSERT_TRUE(run([&] { return !serverBoard.empty(); }, 15000ms));
    auto all = slow;
    all.push_back(direct);
    ASSERT_TRUE(run([&] { return std::all_of(all.begin(), all.end(), [](auto& c) { return c->state.matchOver().has_value(); }); },
                    5000ms))
        << "dropped by the server: " << srv.stats().dropped;
    EXPECT_EQ(srv.stats().dropped, 0u);
    for (auto& c : all) {
        EXPECT_FALSE(c->badMessage);
        EXPECT_EQ(c->state.matchOver()->board, serverBoard);
    }
    // The commands held up by the stall still reached the room.
    EXPECT_GT(slow[0]->state.view()->lastInput, appliedBefore + 60);
    EXPECT_GT(relay.chunks(), 500u);
}

} // namespace
