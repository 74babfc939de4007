/*
 * Messages go through encode and the decoder of their direction and must come back the same, while
 * cut, lengthened or out-of-range ones must give nothing. Snapshots have a rule of their own: a
 * delta is written against a baseline view, names it by id, and decodes only when the reader
 * passes that view again. ClientState closes the loop by receiving such bytes and putting the id
 * of the last snapshot into the ack of the Inputs it makes.
 */
#include <gtest/gtest.h>
#include "net/ClientState.h"
#include "net/Protocol.h"

namespace {

using namespace net;

// Holds 65535, the largest 16-bit value, in a heading and a food x, and a food key of 70000 that
// needs more than 16 bits. The id also moves the step, so sampleView(1) and sampleView(2) differ
// in id and in step, 301 against 302, and in nothing else.
View sampleView(uint32_t id) {
    View v;
    v.id = id;
    v.step = 300 + id;
    v.stepsLeft = 1000;
    v.lastInput = 41;
    v.own = 3;
    v.balls = {{.key = 3, .x = 1600, .y = 2000, .heading = 123, .score = 60, .radius = 300, .name = 7, .skin = 2, .flags = 1},
               {.key = 9, .x = 5000, .y = 100, .heading = 65535, .score = 1234, .radius = 900, .name = 40, .skin = 16, .flags = 6}};
    v.food = {{.key = 2, .x = 10, .y = 20, .kind = 1, .colour = 7}, {.key = 70000, .x = 65535, .y = 0, .kind = 2, .colour = 0}};
    v.kills = {{.killer = kNone, .victim = 5, .killerName = 0, .victimName = 3}};
    v.board = {{.key = 9, .name = 40, .score = 1234, .kills = 2}, {.key = 3, .name = 7, .score = 60, .kills = 0}};
    v.place = 14;
    return v;
}

TEST(Protocol, ClientMessagesRoundTrip) {
    Hello h{.intent = Intent::Reconnect, .code = *parseRoomCode("ab3defgh"), .name = 12, .skin = 5};
    h.token[0] = 0xaa;
    h.token[15] = 0x55;
    // The commands are numbers 99 and 98, newest first. One direction reaches -1000 on an axis and
    // the other has length 1000, from 600 and 800; a dx of 1001 is refused in BadValuesAreRefused.
    Input in{.ack = 17, .newest = 99, .commands = {{.buttons = 3, .dx = -1000, .dy = 0}, {.buttons = 1, .dx = 600, .dy = 800}}};
    const std::vector<ClientMessage> cases = {h, in, Leave{}};
    for (const ClientMessage& m : cases) {
        const auto bytes = encode(m);
        ASSERT_LE(bytes.size(), kMaxClientMessage);
        const auto back = decodeClient(bytes);
        ASSERT_TRUE(back.has_value());
        // The index tells which alternative came back. For Leave it is the whole check, since
        // neither block below applies to it.
        ASSERT_EQ(back->index(), m.index());
        if (auto* b = std::get_if<Hello>(&*back)) {
            EXPECT_EQ(b->code, h.code);
            EXPECT_EQ(b->token, h.token);
            EXPECT_EQ(b->name, 12);
            EXPECT_EQ(b->intent, Intent::Reconnect);
        }
        if (auto* b = std::get_if<Input>(&*back)) {
            EXPECT_EQ(b->ack, 17u);
            EXPECT_EQ(b->newest, 99u);
            EXPECT_EQ(b->commands, in.commands);
        }
    }
}

TEST(Protocol, EveryTruncationAndEveryExtraByteIsRefused) {
    Input in{.ack = 1, .newest = 8, .commands = {{.buttons = 1, .dx = 1, .dy = 2}}};
    Hello h{.intent = Intent::JoinCode, .code = *parseRoomCode("ABCDEFGH")};
    for (const ClientMessage& m : std::vector<ClientMessage>{h, in}) {
        auto bytes = encode(m);
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decodeClient(std::span(bytes).first(n))) << "cut at " << n;
        bytes.push_back(0);
        EXPECT_FALSE(decodeClient(bytes));
    }
}

TEST(Protocol, BadValuesAreRefused) {
    struct Case {
        const char* what;
        ClientMessage message;
    };
    Hello badName{.name = 41};
    Hello badSkin{.skin = 0};
    Hello badCode{.intent = Intent::JoinCode};   // the code is all zero bytes
    Input tooMany{.newest = 50, .commands = std::vector<WireCommand>(kRepeatedCommands + 1)};
    Input none{.newest = 5, .commands = {}};
    Input farDirection{.newest = 5, .commands = {{.buttons = 1, .dx = 1001}}};
    Input unknownButton{.newest = 5, .commands = {{.buttons = 0x80}}};
    // Two commands ending at number 0 would give the older one the number -1, which an unsigned
    // count cannot hold.
    Input beforeZero{.newest = 0, .commands = std::vector<WireCommand>(2)};
    const Case cases[] = {{"name", badName},        {"skin", badSkin},        {"code", badCode},
                          {"count", tooMany},       {"empty", none},          {"direction", farDirection},
                          {"button", unknownButton}, {"sequence", beforeZero}};
    for (const Case& c : cases) EXPECT_FALSE(decodeClient(encode(c.message))) << c.what;
    const std::vector<uint8_t> big(kMaxClientMessage + 1, 3);
    EXPECT_FALSE(decodeClient(big));
    EXPECT_FALSE(decodeClient(std::vector<uint8_t>{99}));
}

TEST(Protocol, AnotherVersionsHelloIsReadSoItCanBeToldToUpdate) {
    // A name of 200 would be refused in a Hello of the current version, as 41 is above. It passes
    // here, so the version has to be looked at before the name is judged.
    Hello h{.version = kProtocolVersion + 1, .name = 200};
    const auto back = decodeClient(encode(h));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<Hello>(*back).version, kProtocolVersion + 1);
}

TEST(Protocol, SnapshotsWholeAndAsDeltas) {
    const View a = sampleView(1);
    // b differs from a in three ways: an entry changed, entries gone and entries new. The new keys
    // 12 and 80000 are larger than those kept, so balls and food stay in key order.
    View b = sampleView(2);
    b.balls[0].x += 40;                  // moved
    b.balls.erase(b.balls.begin() + 1);  // left the view
    b.balls.push_back({.key = 12, .x = 1, .y = 2, .heading = 3, .score = 4, .radius = 5, .name = 6, .skin = 7});
    b.food.erase(b.food.begin());        // eaten
    b.food.push_back({.key = 80000, .x = 5, .y = 6, .kind = 1, .colour = 3});
    b.kills.clear();

    const auto whole = encodeSnapshot(a, nullptr);
    const auto first = decodeSnapshot(whole, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, a);

    const auto delta = encodeSnapshot(b, &a);
    EXPECT_LT(delta.size(), encodeSnapshot(b, nullptr).size());
    EXPECT_EQ(snapshotBaseline(delta), 1u);
    // The baseline is the view decoded before, not a itself, as a client has only what it decoded
    // to build on.
    const auto second = decodeSnapshot(delta, &*first);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, b);
    // Against the wrong baseline, or none, a delta is refused.
    EXPECT_FALSE(decodeSnapshot(delta, nullptr));
    EXPECT_FALSE(decodeSnapshot(delta, &b));
    for (size_t n = 0; n < delta.size(); ++n) EXPECT_FALSE(decodeSnapshot(std::span(delta).first(n), &*first));

    // The own place alone changes: it travels, the rest stays as it was.
    View c = *second;
    c.id = 3;
    c.place = 2;
    const auto third = decodeSnapshot(encodeSnapshot(c, &*second), &*second);
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, c);
    // A place no room of kMaxBalls balls can have is refused.
    c.place = kMaxBalls + 1;
    EXPECT_FALSE(decodeSnapshot(encodeSnapshot(c, nullptr), nullptr));
}

TEST(Protocol, AnUnchangedViewCostsOnlyItsHeader) {
    const View a = sampleView(1);
    View b = a;
    b.id = 2;
    // Apart from its id and the emptied kills b equals its baseline, so balls, food, board and
    // place must fit with the header in 40 bytes.
    b.kills.clear();
    EXPECT_LE(encodeSnapshot(b, &a).size(), 40u);
}

TEST(Protocol, ClientRepeatsItsLastCommandsAndAcknowledges) {
    ClientState s;
    Welcome w{.code = *parseRoomCode("ABCDEFGH")};
    ASSERT_TRUE(s.receive(encode(ServerMessage{w})));
    ASSERT_TRUE(s.receive(encodeSnapshot(sampleView(4), nullptr)));
    Input in;
    for (int i = 0; i < 10; ++i) {
        sim::Command c;
        c.steer = true;
        c.direction = {static_cast<float>(i), 1.f};
        in = s.command(c);
    }
    // Commands are numbered from 0, so the tenth is 9. The ack is 4, the id of the snapshot
    // received above.
    EXPECT_EQ(in.newest, 9u);
    EXPECT_EQ(in.ack, 4u);
    ASSERT_EQ(in.commands.size(), static_cast<size_t>(kRepeatedCommands));
    // Newest first: the x of the direction falls by one per command.
    EXPECT_GT(in.commands[0].dx, in.commands[1].dx);
    EXPECT_FALSE(s.receive(std::vector<uint8_t>{12, 1, 2}));
}

TEST(Protocol, ServerMessagesRoundTrip) {
    const std::vector<ServerMessage> cases = {
        Welcome{.code = *parseRoomCode("QRSTUVWX"), .matchSteps = 600, .challenge = 1},
        Refused{.reason = RefuseReason::UpdateNeeded},
        LifeOver{.score = 10, .kills = 2, .seconds = 30, .place = 4},
        MatchOver{.board = {{.key = 1, .name = 2, .score = 3, .kills = 4}}},
    };
    for (const ServerMessage& m : cases) {
        const auto bytes = encode(m);
        const auto back = decodeServer(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->index(), m.index());
        // Encoding the decoded message again and comparing bytes checks all that travels, without
        // naming the fields of each type.
        EXPECT_EQ(encode(*back), bytes);
    }
}

TEST(Protocol, RoomCodesUseTheirAlphabetOnly) {
    EXPECT_TRUE(parseRoomCode("abcdefgh"));
    EXPECT_FALSE(parseRoomCode("ABCDEFG0"));   // 0 and O look alike
    // Eight characters exactly: seven and nine are refused. Case does not matter, as lower case
    // passes above.
    EXPECT_FALSE(parseRoomCode("ABCDEFG"));
    EXPECT_FALSE(parseRoomCode("ABCDEFGHJ"));
}

} // namespace
