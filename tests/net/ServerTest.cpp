// The server over loopback with headless clients. Rooms step every millisecond here (not every
// 1/60 s) and a match lasts 10 s of game time, so a whole match plays in well under a second.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include "net/LoopbackServer.h"

namespace {

using namespace net;
using nettest::LoopbackServer;
using server::HeadlessClient;

constexpr int kStepMicros = 1000;

server::ServerConfig testConfig() {
    server::ServerConfig c = nettest::loopbackConfig(kStepMicros);
    c.matchSeconds = 10;
    return c;
}

TEST(Server, FivePeopleAndFifteenBotsPlayAWholeMatchAndAgreeOnTheBoard) {
    LoopbackServer net(testConfig());
    std::vector<std::shared_ptr<HeadlessClient>> clients;
    clients.push_back(net.client(Hello{.intent = Intent::CreatePrivate, .name = 1}));
    ASSERT_TRUE(net.runUntil([&] { return clients[0]->state.welcome().has_value(); }));
    const RoomCode code = clients[0]->state.welcome()->code;
    for (uint8_t i = 2; i <= 5; ++i)
        clients.push_back(net.client(Hello{.intent = Intent::JoinCode, .code = code, .name = i, .skin = i}));
    ASSERT_TRUE(net.runUntil([&] { return !net.closedBoards.empty(); }));
    ASSERT_TRUE(net.runUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->state.matchOver().has_value(); });
    }));
    const auto& board = net.closedBoards[0];
    // A row for every bot and for every person not waiting to respawn at the end.
    const auto living = std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->state.view()->own != kNone; });
    EXPECT_EQ(board.size(), 15u + static_cast<size_t>(living));
    int people = 0;
    for (auto& c : clients) {
        EXPECT_FALSE(c->badMessage);
        EXPECT_EQ(c->state.welcome()->code, code);
        EXPECT_EQ(c->state.matchOver()->board, board);
        EXPECT_GT(c->state.snapshots(), 100);
        // Each person's ball (or its last life's) is on everyone's board.
        if (c->state.view()->own != kNone) people += std::any_of(board.begin(), board.end(), [&](const BoardRow& r) {
            return r.key == c->state.view()->own;
        });
    }
    EXPECT_GE(people, 1);
}

TEST(Server, AClientThatComesBackWithinTheWaitGetsItsBallBack) {
    auto config = testConfig();
    // Steps are a millisecond here: ten seconds' wait would be a tenth of a wall second, which a
    // loaded machine can miss. The wait's length is not what this test is about.
    config.matchSeconds = 600;
    config.reconnectSeconds = 600;
    config.seats = 1;
    LoopbackServer net(config);
    auto first = net.client(Hello{.intent = Intent::QuickPlay, .name = 3});
    ASSERT_TRUE(net.runUntil([&] { return first->state.view() && first->state.view()->own != kNone; }));
    const uint32_t ball = first->state.view()->own;
    const Welcome w = *first->state.welcome();
    const Room* room = net.srv.findRoom(w.code);
    ASSERT_NE(room, nullptr);
    const auto person = room->findByToken(w.token);
    ASSERT_TRUE(person.has_value());
    first->close();
    ASSERT_TRUE(net.runUntil([&] { return !room->isConnected(*person); }));
    auto again = net.client(Hello{.intent = Intent::Reconnect, .code = w.code, .name = 3, .token = w.token});
    ASSERT_TRUE(net.runUntil([&] { return again->state.view().has_value() || again->state.refused().has_value(); }));
    ASSERT_FALSE(again->state.refused());
    // The same seat and the same ball (alone in its room, nothing can eat it meanwhile).
    EXPECT_EQ(room->findByToken(w.token), person);
    EXPECT_TRUE(room->isConnected(*person));
    EXPECT_EQ(again->state.view()->own, ball);
    EXPECT_EQ(room->ballOf(*person), ball);
    EXPECT_GE(net.srv.stats().reconnects, 1u);
    // Coming back again before the server has seen the last connection go: it takes over.
    auto twice = net.client(Hello{.intent = Intent::Reconnect, .code = w.code, .name = 3, .token = w.token});
    ASSERT_TRUE(net.runUntil([&] { return twice->state.view().has_value() || twice->state.refused().has_value(); }));
    ASSERT_FALSE(twice->state.refused());
    EXPECT_EQ(twice->state.view()->own, ball);
    ASSERT_TRUE(net.runUntil([&] { return again->closed; }));
    // A stranger's token gets nothing.
    auto thief = net.client(Hello{.intent = Intent::Reconnect, .code = w.code, .name = 3});
    ASSERT_TRUE(net.runUntil([&] { return thief->state.refused().has_value(); }));
    EXPECT_EQ(thief->state.refused()->reason, RefuseReason::NoSuchRoom);
}

TEST(Server, HostileClientsAreDroppedWhileOthersPlayOn) {
    auto config = testConfig();
    config.matchSeconds = 20;
    config.maxQueuedBytes = 16 * 1024;
    LoopbackServer net(config);
    auto good = net.client(Hello{.intent = Intent::CreatePrivate, .name = 1});
    ASSERT_TRUE(net.runUntil([&] { return good->state.welcome().has_value(); }));
    const RoomCode code = good->state.welcome()->code;
    auto join = [&](uint8_t name) { return net.client(Hello{.intent = Intent::JoinCode, .code = code, .name = name}); };
    auto malformed = join(2);
    auto oversized = join(3);
    auto tooFast = join(4);
    auto deaf = join(5);
    deaf->readMessages = false;
    ASSERT_TRUE(net.runUntil([&] { return malformed->state.welcome() && oversized->state.welcome() && tooFast->state.welcome(); }));
    malformed->sendRaw({2, 0, 0, 0, 0, 0, 0, 0, 0, 9});
    oversized->sendRaw(std::vector<uint8_t>(kMaxClientMessage * 4, 2));
    for (int i = 0; i < 200; ++i) tooFast->sendRaw(encode(ClientMessage{tooFast->state.command(sim::Command{})}));
    ASSERT_TRUE(net.runUntil([&] { return malformed->closed && oversized->closed && tooFast->closed; }));
    ASSERT_TRUE(net.runUntil([&] { return net.srv.stats().dropped >= 4; })) << "the client that stops reading";
    EXPECT_FALSE(good->closed);
    const int before = good->state.snapshots();
    ASSERT_TRUE(net.runUntil([&] { return good->state.matchOver().has_value(); }, std::chrono::milliseconds(30000)));
    EXPECT_GT(good->state.snapshots(), before + 50);
    EXPECT_FALSE(good->badMessage);
}

TEST(Server, AConnectionThatSaysNoHelloIsLetGo) {
    auto config = testConfig();
    config.helloMillis = 300;
    LoopbackServer net(config);
    auto silent = std::make_shared<HeadlessClient>(net.io, "127.0.0.1", net.srv.port(), Hello{}, kStepMicros);
    silent->sayHello = false;
    silent->start();
    auto talker = net.client(Hello{.name = 2});
    ASSERT_TRUE(net.runUntil([&] { return silent->connected && talker->state.welcome(); }));
    const auto connected = std::chrono::steady_clock::now();
    ASSERT_TRUE(net.runUntil([&] { return silent->closed; }));
    // Let go for its silence, not before its time; one that spoke stays.
    EXPECT_GE(std::chrono::steady_clock::now() - connected, std::chrono::milliseconds(250));
    EXPECT_FALSE(talker->closed);
}

TEST(Server, AnotherVersionIsToldToUpdate) {
    LoopbackServer net(testConfig());
    // A newer one, and the first, whose snapshots had no own place.
    for (const uint16_t version : {static_cast<uint16_t>(kProtocolVersion + 1), uint16_t{1}}) {
        auto other = net.client(Hello{.version = version});
        ASSERT_TRUE(net.runUntil([&] { return other->state.refused().has_value(); })) << version;
        EXPECT_EQ(other->state.refused()->reason, RefuseReason::UpdateNeeded) << version;
    }
}

TEST(Server, ConnectionsPerAddressAreLimited) {
    auto config = testConfig();
    config.maxPerAddress = 2;
    config.matchSeconds = 60;
    LoopbackServer net(config);
    auto a = net.client(Hello{.name = 1});
    auto b = net.client(Hello{.name = 2});
    ASSERT_TRUE(net.runUntil([&] { return a->state.welcome() && b->state.welcome(); }));
    auto c = net.client(Hello{.name = 3});
    ASSERT_TRUE(net.runUntil([&] { return c->closed; }));
    EXPECT_FALSE(c->state.welcome());
    EXPECT_FALSE(a->closed);
}

TEST(Server, DrainingTakesNoNewPlayersAndStopsWhenTheRoomsAreDone) {
    auto config = testConfig();
    config.matchSeconds = 2;
    LoopbackServer net(config);
    bool stopped = false;
    net.srv.onStopped = [&] { stopped = true; };
    auto a = net.client(Hello{.name = 1});
    ASSERT_TRUE(net.runUntil([&] { return a->state.welcome().has_value(); }));
    net.srv.drain();
    auto late = net.client(Hello{.name = 2});
    ASSERT_TRUE(net.runUntil([&] { return late->state.refused().has_value(); }));
    EXPECT_EQ(late->state.refused()->reason, RefuseReason::Draining);
    ASSERT_TRUE(net.runUntil([&] { return stopped; }));
    // The room played out: its last message may still be on its way.
    EXPECT_TRUE(net.runUntil([&] { return a->state.matchOver().has_value(); }, std::chrono::milliseconds(2000)));
}

} // namespace
