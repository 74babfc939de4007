// Clients behind a relay that delays, jitters and stalls what passes, against a server stepping
// at the real rate: nobody is dropped for the burst a stall lets through, every snapshot decodes
// against what the client acknowledged, and everyone ends with the server's board.
//
// The room keeps the wall clock, the test's moments are taken in the room's steps: a loaded
// machine (a sanitized build beside other builds) may run the room late or in bursts, and
// what is checked must not depend on how late. The time limits only keep a hang from lasting.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <numeric>
#include "net/LoopbackServer.h"
#include "net/TestRelay.h"

namespace {

using namespace net;
using namespace std::chrono_literals;

constexpr int kRealStep = 16667;
constexpr int kMatchSeconds = 8;
constexpr uint32_t kStallSteps = 120;   // the stall's two seconds at the room's rate

TEST(NetworkFaults, DelayJitterAndAStallCostNobodyTheirPlaceOrTheirBoard) {
    server::ServerConfig config = nettest::loopbackConfig(kRealStep);
    config.matchSeconds = kMatchSeconds;
    config.seed = 7;
    nettest::LoopbackServer net(config);
    nettest::TestRelay relay(net.io, net.srv.port(), 150ms, 40ms, 3);

    std::vector<std::shared_ptr<server::HeadlessClient>> slow;
    slow.push_back(net.client(Hello{.intent = Intent::CreatePrivate, .name = 1}, relay.port()));
    ASSERT_TRUE(net.runUntil([&] { return slow[0]->state.welcome().has_value(); }, 20s));
    const RoomCode code = slow[0]->state.welcome()->code;
    for (uint8_t n = 2; n <= 3; ++n) slow.push_back(net.client(Hello{.intent = Intent::JoinCode, .code = code, .name = n}, relay.port()));
    auto direct = net.client(Hello{.intent = Intent::JoinCode, .code = code, .name = 4});
    ASSERT_TRUE(net.runUntil([&] { return direct->state.view() && slow[1]->state.view() && slow[2]->state.view(); }, 20s));
    const Room* room = net.srv.findRoom(code);
    ASSERT_NE(room, nullptr);

    // Two seconds of nothing either way, in the middle of the match: 0.8 s of the room's time
    // after everyone is in, and with time enough after it for the held commands to count.
    const uint64_t stallAt = room->world().stepCount() + 48;
    ASSERT_TRUE(net.runUntil([&] { return room->world().stepCount() >= stallAt; }, 20s));
    ASSERT_GT(room->world().stepsLeft(), static_cast<int>(kStallSteps) + 120) << "the joins took most of the match";
    const uint32_t appliedBefore = slow[0]->state.view()->lastInput;
    relay.stallUntil(std::chrono::steady_clock::now() + 2000ms);
    ASSERT_TRUE(net.runUntil([&] { return !net.closedBoards.empty(); }, 60s));
    auto all = slow;
    all.push_back(direct);
    ASSERT_TRUE(net.runUntil([&] { return std::all_of(all.begin(), all.end(), [](auto& c) { return c->state.matchOver().has_value(); }); },
                             20s))
        << "dropped by the server: " << net.srv.stats().dropped;
    EXPECT_EQ(net.srv.stats().dropped, 0u);
    for (auto& c : all) {
        EXPECT_FALSE(c->badMessage);
        EXPECT_EQ(c->state.matchOver()->board, net.closedBoards[0]);
    }
    // The commands held up by the stall still reached the room.
    EXPECT_GT(slow[0]->state.view()->lastInput, appliedBefore + 60);
    // Everything the slow clients said and heard went through the relay, and the stall held
    // some of it each way.
    const auto heard = std::accumulate(slow.begin(), slow.end(), uint64_t{0}, [](uint64_t n, auto& c) { return n + c->bytesDown; });
    const auto said = std::accumulate(slow.begin(), slow.end(), uint64_t{0}, [](uint64_t n, auto& c) { return n + c->bytesUp; });
    EXPECT_GE(relay.toClients().bytes, heard);
    EXPECT_GE(relay.toServer().bytes, said);
    EXPECT_GT(relay.toClients().heldByStall, 0u);
    EXPECT_GT(relay.toServer().heldByStall, 0u);
}

} // namespace
