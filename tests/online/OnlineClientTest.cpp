// The online client against a real room over a fake, slow and uneven link.
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <map>
#include "online/FakeLink.h"
#include "online/OnlineClient.h"
#include "online/RoomMirror.h"
#include "online/WireUnits.h"
#include "sim/World.h"

namespace {

using namespace online;
using testing_online::FakeLink;

net::Hello hello() { return net::Hello{.intent = net::Intent::CreatePrivate, .name = 3, .skin = 2}; }

// The direction is a unit vector, so only the angle counts: 0 gives (1, 0) and a quarter turn
// gives (0, 1), give or take float rounding.
sim::Command steerTo(float angle) {
    sim::Command c;
    c.steer = true;
    c.direction = {std::cos(angle), std::sin(angle)};
    return c;
}

// A heading that wanders, so the ball turns all the time.
sim::Command wander(uint64_t step) { return steerTo(static_cast<float>(step) * 0.02f + std::sin(static_cast<float>(step) * 0.05f)); }

// Ties one client to one fake link, both moved by hand, so a test decides exactly when time
// passes. The link is declared before the client because the client's connect callback uses it;
// that order also keeps the link alive until the client is gone. The callback holds this Session's
// address, so a Session has to stay where it was built.
struct Session {
    FakeLink link;
    OnlineClient client;
    Session(int delay, int jitter) : link(delay, jitter), client([this] { return link.connect(); }, hello()) {}
    void step(const sim::Command& c) {
        // The link moves first, so what it delivers in this step is there for the client to read
        // in the same step.
        link.step();
        client.step(c);
    }
    // The limit turns a client that never gets into its room into a false for ASSERT_TRUE instead
    // of an endless loop.
    bool runUntilPlaying(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            step(wander(client.steps()));
            if (client.status() == OnlineStatus::Playing) return true;
        }
        return false;
    }
};

TEST(OnlineClient, TheOwnBallAnswersACommandInTheSameStepWithoutTheServer) {
    Session s(9, 0);
    ASSERT_TRUE(s.runUntilPlaying());
    // At the 10 degrees a step checked below, 30 steps cover 300 degrees, enough to reach heading
    // 0 from wherever the wandering left the ball.
    for (int i = 0; i < 30; ++i) s.step(steerTo(0.f));
    const float before = s.client.own().heading();
    const kite::Vec2 at = s.client.own().predicted();
    s.client.step(steerTo(3.1415927f / 2.f));   // no link step: nothing comes or goes
    const float turned = s.client.own().heading() - before;
    // A quarter turn was asked for, but one step gives only the turn limit of 10 degrees, about
    // 0.1745 radians. The fabs leaves the sign of the turn unchecked.
    EXPECT_NEAR(std::fabs(turned), 10.f * 3.1415927f / 180.f, 1e-3f);
    EXPECT_GT(s.client.own().predicted().distance(at), 1.f);
}

// The predictor runs commands 0 to 9 while a hand-made server ball runs only 0 to 4. When told
// that 4 was the last one applied, the predictor has to start from the server's ball and run 5 to
// 9 again, ending where it already was.
TEST(OnlineClient, ReplaysTheCommandsTheServerHasNotAppliedOnItsState) {
    sim::Rules rules = sim::Rules::challengeRules();
    OwnBallPredictor p(rules);
    // Positions and radius travel in sixteenths of a point, so 1000 points is 16000. The server
    // ball set up below has to describe this same ball, or the two would part for reasons other
    // than the replay.
    net::BallState start{.key = 4, .x = 1000 * 16, .y = 1000 * 16, .heading = 0, .score = 60, .radius = 25 * 16};
    // kNone stands in place of a sequence number, as no command has been applied yet.
    p.reconcile(start, net::kNone);
    // The server's ball after the first five commands, made with the world's own motion.
    sim::Ball server;
    server.position = {1000.f, 1000.f};
    server.direction = server.target = 0.f;
    server.score = 60;
    server.scale = 25.f / 32.f;
    for (uint32_t seq = 0; seq < 10; ++seq) {
        const sim::Command c = steerTo(0.3f * static_cast<float>(seq));
        p.step(seq, c);
        if (seq < 5) {
            sim::World::steerAlone(server, c);
            sim::World::moveAlone(server, rules);
        }
    }
    const kite::Vec2 predicted = p.predicted();
    net::BallState said = start;
    // Rounding to sixteenths moves each coordinate by at most 1/32 of a point. The heading is a
    // fraction of a turn in 65536 parts: 0.6 radians becomes about 6258.
    said.x = static_cast<uint16_t>(std::lround(server.position.x * 16.f));
    said.y = static_cast<uint16_t>(std::lround(server.position.y * 16.f));
    said.heading = static_cast<uint16_t>(std::lround(server.direction / 6.2831853f * 65536.f));
    p.reconcile(said, 4);
    // The same ten steps again, from the server's word: only the wire's rounding is left.
    EXPECT_LT(p.predicted().distance(predicted), 0.25f);
    EXPECT_LT(p.lastCorrection(), 0.25f);
}

// Two server states with no command between them differ by 40 points. The predicted position takes
// the new one at once, while the shown position stays behind and closes the gap over the next
// steps.
TEST(OnlineClient, ACorrectionIsEasedOutWithoutAJump) {
    sim::Rules rules = sim::Rules::challengeRules();
    OwnBallPredictor p(rules);
    net::BallState s{.key = 1, .x = 800 * 16, .y = 800 * 16, .heading = 0, .score = 60, .radius = 25 * 16};
    p.reconcile(s, net::kNone);
    s.x = 840 * 16;   // the server says it is 40 points further
    p.reconcile(s, net::kNone);
    kite::Vec2 last = p.shown();
    EXPECT_NEAR(p.predicted().distance(last), 40.f, 0.1f);
    for (uint32_t seq = 0; seq < 40; ++seq) {
        p.step(seq, steerTo(0.f));
        // This includes the ball's own travel as well as the part of the 40 points made up in this
        // step, so the whole gap can't be closed in one go.
        const float moved = p.shown().distance(last);
        EXPECT_LT(moved, 10.f) << "step " << seq;
        last = p.shown();
    }
    EXPECT_LT(p.shown().distance(p.predicted()), 0.5f);
}

// Under 150 ms +- 40 ms: the prediction agrees with the server command by command, and the
// balls near the player never jump by more than their radius between two steps.
TEST(OnlineClient, UnderDelayAndJitterThePredictionMatchesTheServerAndOthersMoveSmoothly) {
    // At 60 steps a second, 9 steps of delay are 150 ms and 2 steps of jitter about 33 ms.
    Session s(9, 2);
    ASSERT_TRUE(s.runUntilPlaying());
    std::map<uint32_t, kite::Vec2> predictedBySeq;
    std::map<uint32_t, kite::Vec2> lastSeen;
    int snapshots = s.client.state().snapshots();
    int compared = 0, smoothChecks = 0;
    float worst = 0.f;
    for (int i = 0; i < 900 && s.client.status() == OnlineStatus::Playing; ++i) {
        s.step(wander(s.client.steps()));
        // The command just sent has the number before the next free one. Storing the prediction
        // under it lets a later snapshot be compared with what was predicted for that same
        // command, not with the current prediction, which is already further on.
        predictedBySeq[s.client.state().nextSequence() - 1] = s.client.own().predicted();
        // A view stays in place until the next snapshot, so comparing only when the count changes
        // keeps one snapshot from being counted several times.
        if (s.client.state().snapshots() != snapshots) {
            snapshots = s.client.state().snapshots();
            const net::View& v = *s.client.state().view();
            for (const net::BallState& b : v.balls) {
                if (b.key != v.own) continue;
                auto it = predictedBySeq.find(v.lastInput);
                // The server may name a command from before this loop began recording, or none at
                // all; there is no prediction to hold against those.
                if (it == predictedBySeq.end()) continue;
                // The first second settles the start (commands numbered before the ball was there).
                if (i < 60) continue;
                worst = std::max(worst, it->second.distance(positionOf(b)));
                ++compared;
            }
        }
        // Built anew in each step, so a ball that drops out of sight is forgotten and is not taken
        // for a jump if it comes back somewhere else.
        std::map<uint32_t, kite::Vec2> now;
        const kite::Vec2 own = s.client.own().shown();
        for (const ShownBall& b : s.client.others().balls()) {
            now[b.key] = b.position;
            auto it = lastSeen.find(b.key);
            // A ball seen for the first time has nothing to be compared with, and balls beyond 700
            // points are left out because their positions are sent more coarsely.
            if (it == lastSeen.end() || b.position.distance(own) > 700.f) continue;
            // Small balls get a floor of 8 points: radius 5 may move 8, radius 25 may move 25.
            EXPECT_LE(b.position.distance(it->second), std::max(b.radius, 8.f)) << "ball " << b.key << " step " << i;
            ++smoothChecks;
        }
        lastSeen = std::move(now);
    }
    // The checks above sit behind several conditions, so these two counts make sure the test
    // doesn't pass by having compared almost nothing.
    EXPECT_GT(compared, 200);
    EXPECT_GT(smoothChecks, 1000);
    // Only the wire's rounding (1/16 point, 1/65536 turn) between the two.
    EXPECT_LT(worst, 1.5f);
}

// A 2 s stall: the own ball keeps answering, the others wait (no jump during it), and once the
// link is back the prediction agrees with the server again.
TEST(OnlineClient, AfterATwoSecondStallNothingIsOutOfStep) {
    Session s(9, 2);
    ASSERT_TRUE(s.runUntilPlaying());
    for (int i = 0; i < 120; ++i) s.step(wander(s.client.steps()));
    s.link.stall(120);
    std::map<uint32_t, kite::Vec2> held;
    int heldSteps = 0;
    // Ten steps fewer than the stall, so the whole loop runs while the link is still held up.
    for (int i = 0; i < 110; ++i) {
        const kite::Vec2 at = s.client.own().predicted();
        s.step(wander(s.client.steps()));
        EXPECT_GT(s.client.own().predicted().distance(at), 0.5f) << "stalled step " << i;
        // The others first play out the snapshots already received. Positions are recorded only
        // from the moment that supply is used up, and must then stay exactly equal.
        if (!s.client.others().stalled()) continue;
        // Once the newest snapshot is reached, the others wait where it has them.
        for (const ShownBall& b : s.client.others().balls()) {
            if (held.count(b.key)) {
                EXPECT_EQ(b.position, held[b.key]) << "ball " << b.key << " moved with nothing new";
            }
            held[b.key] = b.position;
        }
        ++heldSteps;
    }
    // Of the 110 steps, at most 19 may go by before the others come to rest.
    EXPECT_GT(heldSteps, 90);
    // Starts empty, so commands sent during the stall have no entry here, and the lookup below
    // passes over snapshots that answer them.
    std::map<uint32_t, kite::Vec2> predictedBySeq;
    int snapshots = s.client.state().snapshots();
    float worst = 0.f;
    int compared = 0;
    for (int i = 0; i < 300; ++i) {
        s.step(wander(s.client.steps()));
        predictedBySeq[s.client.state().nextSequence() - 1] = s.client.own().predicted();
        if (s.client.state().snapshots() == snapshots) continue;
        snapshots = s.client.state().snapshots();
        const net::View& v = *s.client.state().view();
        // The first two seconds are left out: they cover the last ten steps of the stall and the
        // time the held-up commands and snapshots need to get through.
        for (const net::BallState& b : v.balls)
            if (b.key == v.own && i > 120 && predictedBySeq.count(v.lastInput)) {
                worst = std::max(worst, predictedBySeq[v.lastInput].distance(positionOf(b)));
                ++compared;
            }
    }
    EXPECT_EQ(s.client.status(), OnlineStatus::Playing);
    EXPECT_GT(compared, 30);
    EXPECT_LT(worst, 1.5f);
}

// A socket that is open and answers every Hello with fixed bytes (or fails at once).
class ScriptedSocket final : public kite::WebSocket {
public:
    ScriptedSocket(kite::SocketState s, std::vector<uint8_t> answer) : state_(s), answer_(std::move(answer)) {}
    void send(std::span<const uint8_t> bytes) override {
        // Whatever decodes as a client message queues one copy of the answer. An empty answer
        // queues nothing, which is how the silent server is played.
        if (net::decodeClient(bytes) && !answer_.empty()) inbox_.push_back(answer_);
    }
    // Hands out one message per call, oldest first; with nothing waiting, m is left as it was.
    bool poll(std::vector<uint8_t>& m) override {
        if (inbox_.empty()) return false;
        m = inbox_.front();
        inbox_.erase(inbox_.begin());
        return true;
    }
    kite::SocketState state() const override { return state_; }
    std::string error() const override { return ""; }
    void close() override { state_ = kite::SocketState::Closed; }

private:
    kite::SocketState state_;
    std::vector<uint8_t> answer_;
    std::vector<std::vector<uint8_t>> inbox_;
};

// The socket state and the answer are what the client meets; status and problem are what it must
// report in the end.
struct RefusalCase {
    const char* name;
    kite::SocketState socket;
    std::vector<uint8_t> answer;
    OnlineStatus status;
    Problem problem;
};

TEST(OnlineClient, SaysWhyItCannotPlayAndNeverWaitsForever) {
    // Refusals go through the real encoder, so the client's own decoding is part of what is
    // tested.
    auto refused = [](net::RefuseReason r) { return net::encode(net::ServerMessage{net::Refused{.reason = r}}); };
    const RefusalCase cases[] = {
        {"no server", kite::SocketState::Failed, {}, OnlineStatus::Failed, Problem::Unreachable},
        {"another version", kite::SocketState::Open, refused(net::RefuseReason::UpdateNeeded), OnlineStatus::Refused, Problem::UpdateNeeded},
        {"no such room", kite::SocketState::Open, refused(net::RefuseReason::NoSuchRoom), OnlineStatus::Refused, Problem::NoSuchRoom},
        {"room full", kite::SocketState::Open, refused(net::RefuseReason::RoomFull), OnlineStatus::Refused, Problem::RoomFull},
        {"draining", kite::SocketState::Open, refused(net::RefuseReason::Draining), OnlineStatus::Refused, Problem::Closing},
        {"garbage", kite::SocketState::Open, {0xff, 0x00, 0x13}, OnlineStatus::Failed, Problem::Lost},
        {"silence", kite::SocketState::Open, {}, OnlineStatus::Failed, Problem::Unreachable},
        {"still connecting", kite::SocketState::Connecting, {}, OnlineStatus::Failed, Problem::Unreachable},
    };
    for (const RefusalCase& c : cases) {
        OnlineClient client([&] { return std::make_unique<ScriptedSocket>(c.socket, c.answer); }, hello());
        int steps = 0;
        // Silent and still-connecting sockets give the client no event to react to, so it has to
        // give up by its own count. The five extra steps are slack; a client still connecting
        // after them leaves the loop and fails the status check instead of hanging the test.
        while (steps < OnlineClient::kConnectSteps + 5 && client.status() == OnlineStatus::Connecting) {
            client.step(steerTo(0.f));
            ++steps;
        }
        EXPECT_EQ(client.status(), c.status) << c.name;
        EXPECT_EQ(client.problem(), c.problem) << c.name;
    }
}

// A room's rules with nothing of the world's own: every ball and food comes from the mirror.
sim::Rules emptyMirrorRules() {
    sim::Rules r = sim::Rules::challengeRules();
    r.hostBall = false;
    r.aiBalls = 0;
    r.seedFood = 0;
    return r;
}

TEST(RoomMirror, TheOwnBallLeadsStaysWhereItDiedAndANewLifeTakesItsPlace) {
    sim::World w(sim::MatchSetup{.rules = emptyMirrorRules()});
    // The ball counts below hold only if the world starts with no ball of its own.
    ASSERT_TRUE(w.balls().empty());
    // The own ball is listed second on purpose: it must become the player through its own flag,
    // not through its place in the list.
    std::vector<sim::MirrorBall> balls = {{.key = 7, .position = {500.f, 500.f}}, {.key = 3, .position = {600.f, 500.f}, .own = true}};
    std::vector<sim::MirrorFood> food = {{.key = 1, .position = {510.f, 500.f}}, {.key = 2, .position = {700.f, 700.f}}};
    w.mirror(balls, food, {});
    ASSERT_EQ(w.balls().size(), 2u);
    EXPECT_EQ(w.player()->key, 3u);
    EXPECT_TRUE(w.player()->leader);
    EXPECT_EQ(std::count_if(w.events().begin(), w.events().end(), [](const sim::Event& e) { return e.kind == sim::EventKind::BallSpawned; }), 2);
    ASSERT_NE(w.findFood(2), nullptr);

    // The own ball is eaten by ball 7, which also took food 1.
    balls = {{.key = 7, .position = {600.f, 500.f}, .score = 90}};
    food = {{.key = 2, .position = {700.f, 700.f}}};
    const sim::MirrorKill kill{.killer = 7, .victim = 3};
    w.mirror(balls, food, std::span(&kill, 1));
    ASSERT_NE(w.player(), nullptr);
    EXPECT_EQ(w.player()->key, 3u);
    EXPECT_FALSE(w.player()->alive);
    EXPECT_EQ(w.player()->position, kite::Vec2(600.f, 500.f));
    bool died = false, eaten = false;
    for (const sim::Event& e : w.events()) {
        died |= e.kind == sim::EventKind::BallDied && e.ball == 3 && e.other == 7;
        // No argument says that food 1 was eaten; the world has to conclude it from the food
        // missing in the new list.
        eaten |= e.kind == sim::EventKind::FoodEaten && e.food == 1;
    }
    EXPECT_TRUE(died);
    EXPECT_TRUE(eaten);

    // The next life: a new key leads, the old ball goes.
    balls = {{.key = 7, .position = {600.f, 500.f}}, {.key = 12, .position = {2000.f, 2000.f}, .own = true}};
    w.mirror(balls, food, {});
    EXPECT_EQ(w.player()->key, 12u);
    EXPECT_EQ(w.findBall(3), nullptr);
    // Balls 7 and 12: the dead ball was kept only until another own ball arrived.
    EXPECT_EQ(w.balls().size(), 2u);
    EXPECT_EQ(w.findFood(1), nullptr);
    EXPECT_NE(w.findFood(2), nullptr);
}

TEST(RoomMirror, TheBoardKeepsTheRoomsScoresAndAScoreChangeRedrawsIt) {
    // A person split in two pieces: the room's row counts both, more than either piece shows.
    sim::World w(sim::MatchSetup{.rules = emptyMirrorRules()});
    auto boardChanged = [&w] {
        return std::any_of(w.events().begin(), w.events().end(), [](const sim::Event& e) { return e.kind == sim::EventKind::BoardChanged; });
    };
    w.mirrorBoard(600, {4, 9}, {300, 140}, 2, 140);
    EXPECT_TRUE(boardChanged());
    EXPECT_EQ(w.boardScores(), (std::vector<int>{300, 140}));
    // A mirror call starts a new set of events. Without it, the BoardChanged of the previous board
    // would still be there and the next check would prove nothing.
    w.mirror({}, {}, {});
    w.mirrorBoard(590, {4, 9}, {320, 140}, 2, 140);
    EXPECT_TRUE(boardChanged()) << "same order, new score: the board must be drawn again";
    EXPECT_EQ(w.boardScores()[0], 320);
    w.mirror({}, {}, {});
    // Only the first argument differs from the previous call, 580 instead of 590, and that alone
    // must not redraw the board.
    w.mirrorBoard(580, {4, 9}, {320, 140}, 2, 140);
    EXPECT_FALSE(boardChanged());
}

} // namespace
