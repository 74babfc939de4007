/*
 * Drives a Room step by step with no socket or clock. A test gives it a person's Input, calls
 * step, and hands what takeOutbox returns to a ClientState, whose view is then held against the
 * room's own world and board. Where the same ClientState also makes the Inputs, it acknowledges
 * what it has received, and the room builds later deltas on that, so messages must be received in
 * order and none left out. Fixed seeds make the bots and the places repeat from run to run.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "net/ClientState.h"
#include "net/Room.h"

namespace {

using namespace net;

// Short times at 60 steps a second: a match of 10 seconds, half a second until a respawn, one
// second for a person to come back. Tests that need a longer match raise matchSteps.
RoomConfig smallConfig() {
    RoomConfig c;
    c.rules.matchSteps = 600;
    c.seats = 20;
    c.respawnSteps = 30;
    c.reconnectSteps = 60;
    return c;
}

Token token(uint8_t n) {
    Token t{};
    t[0] = n;
    return t;
}

int ballsOnList(const sim::World& w) {
    int n = 0;
    for (const sim::Ball& b : w.balls())
        if (b.listed && !b.piece) ++n;
    return n;
}

TEST(Room, BotsFillTheSeatsNobodyHoldsAndLeaveAsPeopleJoin) {
    Room room(*parseRoomCode("ABCDEFGH"), false, smallConfig(), 7);
    EXPECT_EQ(room.world().botCount(), 20);
    std::vector<PlayerId> people;
    for (int i = 0; i < 5; ++i) people.push_back(*room.join(i + 1, 1, token(static_cast<uint8_t>(i))));
    EXPECT_EQ(room.world().botCount(), 15);
    EXPECT_EQ(ballsOnList(room.world()), 20);
    room.leave(people[0]);
    // A joining person takes a bot's seat at once, without a step, while the seat given up is
    // checked after one: 15 bots become 16.
    room.step();
    EXPECT_EQ(room.world().botCount(), 16);
    EXPECT_EQ(room.people(), 4);
}

TEST(Room, FullRoomTakesNobodyElse) {
    RoomConfig c = smallConfig();
    c.seats = 2;
    Room room(*parseRoomCode("ABCDEFGH"), true, c, 1);
    EXPECT_TRUE(room.join(1, 1, token(1)));
    EXPECT_TRUE(room.join(2, 1, token(2)));
    EXPECT_FALSE(room.join(3, 1, token(3)));
    EXPECT_EQ(room.world().botCount(), 0);
}

TEST(Room, OneCommandPerStepAndRepeatsCostNothing) {
    Room room(*parseRoomCode("ABCDEFGH"), false, smallConfig(), 3);
    const PlayerId p = *room.join(1, 1, token(1));
    ClientState client;
    Input in;
    // Only the last Input is sent to the room. It repeats the commands of the three before it,
    // numbers 0 to 3 in all.
    for (int i = 0; i < 4; ++i) in = client.command(sim::Command{.steer = true, .direction = {1.f, 0.f}});
    // The same Input twice, and an older one after it: the four commands are taken once each.
    room.input(p, in);
    room.input(p, in);
    ClientState reader;
    for (int step = 0; step < 3; ++step) {
        room.step();
        for (const auto& m : room.takeOutbox(p)) ASSERT_TRUE(reader.receive(m));
    }
    ASSERT_TRUE(reader.view());
    // Commands 0, 1, 2... are applied in steps 1, 2, 3...
    EXPECT_EQ(reader.view()->lastInput, reader.view()->step - 1);
    for (int step = 0; step < 6; ++step) {
        room.step();
        for (const auto& m : room.takeOutbox(p)) ASSERT_TRUE(reader.receive(m));
    }
    EXPECT_GE(reader.view()->step, 7u);
    EXPECT_EQ(reader.view()->lastInput, 3u);   // no fifth command came
}

TEST(Room, ADeadPersonRespawnsAsANewLifeWithItsOwnResults) {
    // Classic: a person's ball that runs into the arena's margin dies there.
    RoomConfig c = smallConfig();
    // Replaces the whole rule set, so matchSteps has to be set after it. 3000 steps outlast the
    // 2000 of the loop below, so the match cannot end before the loop does.
    c.rules = sim::Rules::classic();
    c.rules.matchSteps = 3000;
    Room room(*parseRoomCode("ABCDEFGH"), false, c, 5);
    const PlayerId p = *room.join(1, 1, token(1));
    const uint32_t first = room.ballOf(p);
    ClientState client;
    int lives = 0;
    for (int i = 0; i < 2000 && lives == 0; ++i) {
        room.input(p, client.command(sim::Command{.steer = true, .direction = {1.f, 0.f}}));
        room.step();
        for (const auto& m : room.takeOutbox(p)) {
            ASSERT_TRUE(client.receive(m));
            lives = static_cast<int>(client.lives().size());
        }
    }
    ASSERT_EQ(lives, 1);
    EXPECT_GT(client.lives()[0].seconds, 0u);
    // Between two lives ballOf gives kNone. The new ball comes after respawnSteps, 30 here, and
    // one step more is run to be past the wait.
    EXPECT_EQ(room.ballOf(p), kNone);
    for (int i = 0; i < 31; ++i) room.step();
    EXPECT_NE(room.ballOf(p), kNone);
    EXPECT_NE(room.ballOf(p), first);
}

TEST(Room, AwayPersonKeepsTheBallForTheWaitThenLeaves) {
    Room room(*parseRoomCode("ABCDEFGH"), false, smallConfig(), 9);
    const PlayerId p = *room.join(1, 1, token(1));
    const PlayerId q = *room.join(2, 1, token(2));
    const uint32_t ball = room.ballOf(p);
    room.disconnect(p);
    // Half of the 60 steps of the wait, so p can still be found by its token and gets the same
    // ball back. q below is away for 61, one more than the wait.
    for (int i = 0; i < 30; ++i) room.step();
    EXPECT_EQ(room.findByToken(token(1)), p);
    EXPECT_TRUE(room.reconnect(p));
    EXPECT_EQ(room.ballOf(p), ball);
    room.disconnect(q);
    for (int i = 0; i < 61; ++i) room.step();
    EXPECT_FALSE(room.findByToken(token(2)));
    EXPECT_EQ(room.people(), 1);
    room.leave(p);
    EXPECT_TRUE(room.isEmpty());
}

TEST(Room, EverySnapshotDecodesAgainstWhatTheClientAcknowledged) {
    Room room(*parseRoomCode("ABCDEFGH"), false, smallConfig(), 11);
    const PlayerId p = *room.join(1, 1, token(1));
    ClientState client;
    int snapshots = 0;
    bool over = false;
    while (!room.isOver()) {
        // The client acknowledges now and then only: deltas go against older baselines.
        if (room.world().stepCount() % 7 == 0)
            room.input(p, client.command(sim::Command{.steer = true, .direction = {0.f, 1.f}}));
        room.step();
        for (const auto& m : room.takeOutbox(p)) {
            ASSERT_TRUE(client.receive(m)) << "at step " << room.world().stepCount();
            ++snapshots;
        }
    }
    over = client.matchOver().has_value();
    EXPECT_TRUE(over);
    EXPECT_GT(snapshots, 150);
    EXPECT_EQ(client.matchOver()->board, room.board());
    // The last view shows every ball of the room, split-off pieces included.
    const auto live = std::count_if(room.world().balls().begin(), room.world().balls().end(),
                                    [](const sim::Ball& b) { return b.listed && b.alive; });
    EXPECT_EQ(client.view()->balls.size(), static_cast<size_t>(live));
}

// What every view should show of the food: all of it on the ground within the radius.
std::vector<FoodState> foodNear(const sim::World& w, kite::Vec2 centre, float radius) {
    std::vector<FoodState> out;
    for (const sim::Food& f : w.foodSlots()) {
        if (f.key == sim::kNoKey || f.flying || f.position.distance(centre) > radius) continue;
        // Puts the food in the form a view has: positions in sixteenths, so 10.5 becomes 168, and
        // the lowest three bits of the colour, so 10 becomes 2.
        out.push_back({.key = f.key, .x = static_cast<uint16_t>(std::lround(f.position.x * 16.f)),
                       .y = static_cast<uint16_t>(std::lround(f.position.y * 16.f)), .kind = static_cast<uint8_t>(f.kind),
                       .colour = static_cast<uint8_t>(f.colour & 7)});
    }
    // Views list food by key, and vectors compare entry by entry, so food left in slot order could
    // differ from an equal view.
    std::sort(out.begin(), out.end(), [](const FoodState& a, const FoodState& b) { return a.key < b.key; });
    return out;
}

TEST(Room, ViewsShowTheFoodNearTheBallAsTheMatchChangesIt) {
    for (const sim::Rules& rules : {sim::Rules::challengeRules(), sim::Rules::classic()}) {
        RoomConfig c = smallConfig();
        c.rules = rules;
        c.rules.matchSteps = 900;
        Room room(*parseRoomCode("ABCDEFGH"), false, c, 13);
        const PlayerId p = *room.join(1, 1, token(1));
        ClientState client;
        int compared = 0;
        for (int i = 0; i < 800 && !room.isOver(); ++i) {
            // Wide turns, a spit now and then (food in the air is not shown until it lands).
            const float a = static_cast<float>(i) * 0.02f;
            // The angle grows by 0.02 a round, a full turn in about 314 rounds, and the spit comes
            // in rounds 0, 40, 80 and so on.
            room.input(p, client.command(sim::Command{.steer = true, .direction = {std::cos(a), std::sin(a)},
                                                      .spit = i % 40 == 0}));
            room.step();
            for (const auto& m : room.takeOutbox(p)) {
                ASSERT_TRUE(client.receive(m));
                const sim::Ball* own = room.world().findBall(room.ballOf(p));
                // The comparison needs a living ball, a view taken from that same ball, and a
                // snapshot just received. Between lives, or after another kind of message, the
                // client may still hold an earlier view while the room has moved on.
                if (!own || client.view()->own != own->key || serverType(m) != ServerType::Snapshot) continue;
                ASSERT_EQ(client.view()->food, foodNear(room.world(), own->position, c.viewRadius))
                    << (rules.isChallenge() ? "challenge" : "classic") << " at step " << room.world().stepCount();
                ++compared;
            }
        }
        EXPECT_GT(compared, 100);
    }
}

// A command with these buttons pressed.
template <class... B>
sim::Command press(B... buttons) {
    // Each argument is a pointer to a bool member, so passing shield and grow sets both in one
    // command.
    sim::Command c;
    ((c.*buttons = true), ...);
    return c;
}

// A person alone in a Challenge room (nothing can eat it), steering right, pressing buttons.
struct Alone {
    // One seat, held by the person, leaves none for bots. Members are initialised in the order of
    // declaration, so the room must stand before p, which joins it.
    Room room{*parseRoomCode("ABCDEFGH"), true, [] {
                  RoomConfig c = smallConfig();
                  c.seats = 1;
                  c.rules.matchSteps = 20000;
                  return c;
              }(), 17};
    PlayerId p = *room.join(1, 1, token(1));
    ClientState client;
    void step(sim::Command c = {}) {
        // Overwrites the steering of the command and keeps its buttons. The messages are received
        // in the same call, so the next Input acknowledges what this step sent.
        c.steer = true;
        c.direction = {1.f, 0.2f};
        room.input(p, client.command(c));
        room.step();
        for (const auto& m : room.takeOutbox(p)) ASSERT_TRUE(client.receive(m));
    }
    // Valid only while the person has a ball: between lives findBall has nothing to point to.
    const sim::Ball& own() const { return *room.world().findBall(room.ballOf(p)); }
    int seatBalls() const {
        // The halves of a split ball have keys of their own but share the id, which is what is
        // counted.
        return static_cast<int>(std::count_if(room.world().balls().begin(), room.world().balls().end(),
                                              [this](const sim::Ball& b) { return b.remote && b.id == own().id; }));
    }
};

TEST(Room, APersonSpitsFoodThatLandsInItsViewAndPaysForIt) {
    Alone a;
    a.step();
    const int before = a.own().score;
    ASSERT_GE(before, a.room.config().rules.challenge.spitMinScore);
    a.step(press(&sim::Command::spit));
    EXPECT_EQ(a.own().score, before - a.room.config().rules.challenge.spitPrice);
    const auto spat = std::find_if(a.room.world().events().begin(), a.room.world().events().end(),
                                   [](const sim::Event& e) { return e.kind == sim::EventKind::FoodSpat; });
    ASSERT_NE(spat, a.room.world().events().end());
    EXPECT_EQ(spat->ball, a.own().key);
    const uint32_t food = spat->food;
    // Food in the air is in no view, so it gets 60 steps, one second, to land.
    for (int i = 0; i < 60; ++i) a.step();
    const auto& seen = a.client.view()->food;
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [food](const FoodState& f) { return f.key == food; }));
    // Below the price's floor nothing is thrown and nothing paid.
    while (a.own().score >= a.room.config().rules.challenge.spitMinScore) a.step(press(&sim::Command::spit));
    const int poor = a.own().score;
    a.step(press(&sim::Command::spit));
    EXPECT_EQ(a.own().score, poor);
}

TEST(Room, APersonSplitsIntoTwoHalvesThatShareASeatAndJoinAgain) {
    Alone a;
    a.step();
    const uint32_t whole = a.own().key;
    const int score = a.own().score;
    a.step(press(&sim::Command::split));
    ASSERT_EQ(a.seatBalls(), 2);
    EXPECT_EQ(a.room.ballOf(a.p), whole);
    EXPECT_LE(a.own().score, score / 2 + 1);
    const auto board = a.room.board();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].key, whole);
    // The board adds the halves up under the key of the whole ball, so a split leaves the score of
    // the row as it was.
    EXPECT_EQ(static_cast<int>(board[0].score), score);
    // A half does not split again.
    a.step(press(&sim::Command::split));
    EXPECT_EQ(a.seatBalls(), 2);
    const int mergeSteps = static_cast<int>(a.room.config().rules.challenge.mergeSeconds * 60.f);
    // After the merge time the halves may still have to meet, which the 300 further steps, five
    // seconds, allow for. The loop ends as soon as one ball is left.
    for (int i = 0; i < mergeSteps + 300 && a.seatBalls() > 1; ++i) a.step();
    EXPECT_EQ(a.seatBalls(), 1);
    EXPECT_EQ(a.room.ballOf(a.p), whole);
}

TEST(Room, APersonsShieldAndGrowWorkOnceALife) {
    Alone a;
    a.step();
    a.step(press(&sim::Command::shield, &sim::Command::grow));
    EXPECT_TRUE(a.own().shielded);
    EXPECT_EQ(a.own().growSpeed, 5);
    // The shield has run out after shieldSteps, and a second press in the same life must not bring
    // it back.
    for (int i = 0; i < a.room.config().rules.shieldSteps; ++i) a.step();
    EXPECT_FALSE(a.own().shielded);
    a.step(press(&sim::Command::shield));
    EXPECT_FALSE(a.own().shielded);
}

TEST(Room, APersonOutsideTheTopTenIsToldItsOwnPlaceAsTheBoardChanges) {
    // Seed 2 puts the newcomer 14th of the 20 at its first snapshot.
    Room room(*parseRoomCode("ABCDEFGH"), false, smallConfig(), 2);
    const PlayerId p = *room.join(2, 3, token(1));
    ClientState reader;
    auto placeOnTheRoomsBoard = [&] {
        const auto rows = room.board();
        // Places count from 1. Without a ball ballOf gives kNone, which matches no row, and the
        // result is 0.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == room.ballOf(p)) return static_cast<uint32_t>(i + 1);
        return 0u;
    };
    while (!reader.view()) {
        room.step();
        for (const auto& m : room.takeOutbox(p)) ASSERT_TRUE(reader.receive(m));
    }
    ASSERT_EQ(placeOnTheRoomsBoard(), 14u);
    EXPECT_EQ(reader.view()->board.size(), 10u);
    EXPECT_EQ(reader.view()->place, 14u);
    // As the board is sent again (once a second), the place goes with it, in deltas too.
    std::vector<uint32_t> places;
    for (int step = 0; step < 500; ++step) {
        room.step();
        bool fresh = false;
        for (const auto& m : room.takeOutbox(p)) {
            ASSERT_TRUE(reader.receive(m));
            fresh = true;
        }
        // The board in a view can be up to a second old, so only snapshots from the first three
        // steps of a second are compared, such as steps 120 to 122. Later ones would be held
        // against a board that has moved on.
        if (!fresh || reader.view()->step % 60 >= 3) continue;
        // 0 between two lives.
        EXPECT_EQ(reader.view()->place, placeOnTheRoomsBoard()) << "step " << reader.view()->step;
        places.push_back(reader.view()->place);
    }
    // The 500 steps cross the start of eight seconds, from step 60 to step 480, and each has to
    // give at least one comparison.
    EXPECT_GE(places.size(), 8u);
    EXPECT_NE(std::count(places.begin(), places.end(), 14u), static_cast<long>(places.size())) << "the place never moved";
}

} // namespace
