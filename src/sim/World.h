#pragma once
// The match world as plain data: the balls, the food and its grid, the ranking, the clock and
// the items, and a generator of its own. It advances one fixed step at a time:
//
//   sim::World world(setup);
//   world.step(commands);                 // one Command per player ball, the player's first
//   for (const sim::Event& e : world.events()) ...   // what the step did
//
// A world knows nothing of drawing, sound, input or storage; two worlds never share anything.
// Its whole state can be written to bytes and read back (snapshot / restore): a restored world
// steps exactly as the original. hash() is a cheap digest of the same state.
//
// Within a step, in this order: the first command's items and moves; the flight of spat food;
// the balls built with the match, in list order; the match's own tick (clock, item timers, the
// score shown, steering from the commands, the board); then the balls that joined later. So a
// heading given in a step turns the player's own ball from the next step on, and its split-offs
// in the same step. Balls that join during a step first move in the next one.
//
// Match rules in brief (Rules holds the numbers): two balls touching, the lower score dies, and
// on a tie the ball whose pass found the contact lives; a shielded ball of the player cannot
// die by contact (it still eats, and a smaller ball running into it still dies); a dead AI ball
// leaves big food and is replaced at once under its id and name; the player's own ball dies at
// the arena's margin; the match is won when the clock's steps run out and lost when a ball of
// the player dies. Results and a lost match's stop are final; a won match's balls go on.
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include "engine/base/Rand48.h"
#include "sim/Ball.h"
#include "sim/Command.h"
#include "sim/Event.h"
#include "sim/Food.h"
#include "sim/NamePool.h"
#include "sim/Rules.h"

namespace sim {

struct MatchSetup {
    Rules rules;
    // The generator's state at the start (kite::Rand48::fromSeed(s).state() for a seed s).
    uint64_t randomState = kite::Rand48::kDefaultState;
    int playerSkin = 1;
    int playerName = 1;
};

// What the end panel shows and the profile keeps.
struct MatchResults {
    bool success = false;
    int score = 0;
    int kills = 0;
    int coins = 0;
    int survivalSeconds = 0;
    int place = 0;
};

// One ball, food or kill as a server sent it (World::mirror).
struct MirrorBall {
    BallKey key = kNoKey;
    int name = 1, skin = 1;
    kite::Vec2 position;
    float heading = 0.f;
    float radius = 9.6f;
    int score = 0;
    bool own = false;
    bool remote = false;   // a person
    bool boosting = false;
    bool guarded = false;
};
struct MirrorFood {
    FoodKey key = kNoKey;
    kite::Vec2 position;
    int kind = 1;
    int colour = 0;
};
struct MirrorKill {
    BallKey killer = kNoKey;   // kNoKey: the arena's edge
    BallKey victim = kNoKey;
};

class World {
public:
    static constexpr int kCells = 60;

    explicit World(const MatchSetup& setup);

    // One step of Rules::stepSeconds. Commands beyond the player's balls are ignored; missing
    // ones mean "nothing new" for that ball.
    void step(std::span<const Command> commands);
    // What the last step (or the set-up, before the first step) did, in the order it happened.
    const std::vector<Event>& events() const { return events_; }

    // The pause panel: the clock, the item timers, steering and the board stop (the balls are
    // stopped apart, with stopBalls).
    void setPaused(bool paused);
    // Every listed ball stops or goes on (the pause panel, a lost match, a hold from outside);
    // balls that join later start moving.
    void stopBalls(bool stop);

    // ---- online rooms (Rules::hostBall false): balls steered from outside
    // A person's ball joins at a free spot; its key, or kNoKey when the world has a host ball.
    BallKey joinRemote(int name, int skin);
    // The heading (and, in Challenge, a sprint) for a remote ball; false when it is not one.
    bool steerRemote(BallKey key, const Command& c);
    // A ball leaves the match (a bot making room, a person gone); false when it is not listed.
    bool removeBall(BallKey key);
    // Balls on the list that are neither remote nor pieces: the room's bots.
    int botCount() const;
    // A bot in a seat of its own joins (a seat a person left).
    BallKey addBot();
    // A remote ball's motion alone, as a step moves it (the turn, the speed of its size, the
    // sprint and the arena's wall) with no contacts, food or score: a client predicting its
    // own ball between two snapshots.
    static void moveAlone(Ball& b, const Rules& rules);
    // The steering a command gives a remote ball (steerRemote's part on the ball itself).
    static void steerAlone(Ball& b, const Command& c);

    // ---- a room seen by one of its players: the world shows what a server sent, it is not
    // stepped. Each call puts the balls and food where they are told, with the events a step
    // would have had (spawned, died, eaten) so that the views follow as they follow a match.
    // The own ball is kept first (where it died while waiting to respawn).
    void mirror(std::span<const MirrorBall> balls, std::span<const MirrorFood> food, std::span<const MirrorKill> kills);
    // The clock, the board (name indexes from the top, with each row's score as the room counts
    // it: a person's pieces together) and the own place and score.
    void mirrorBoard(int stepsLeft, std::vector<int> board, std::vector<int> scores, int place, int shownScore);

    // ---- reading the state
    const Rules& rules() const { return rules_; }
    bool isChallenge() const { return rules_.isChallenge(); }
    uint64_t stepCount() const { return steps_; }
    // Every listed ball in list order (creation order): the player's first.
    const std::vector<Ball>& balls() const { return balls_; }
    const Ball* findBall(BallKey key) const;
    const Ball* player() const;
    // The player's balls after its own: the split-offs made so far.
    int splitCount() const;
    const std::vector<Food>& foodSlots() const { return food_; }
    // A food on the map, or one eaten in the last step.
    const Food* findFood(FoodKey key) const;
    bool isFoodSlotUsed(size_t slot) const { return food_[slot].key != kNoKey; }
    // The food filed in one cell (ordinary or big), as food slots in filing order.
    const std::vector<uint32_t>& foodCell(int cx, int cy, bool big) const {
        return (big ? bigGrid_ : grid_)[static_cast<size_t>(cx) * kCells + static_cast<size_t>(cy)];
    }
    int foodCount(bool big) const;
    // Where the arena sits under a screen that follows the player's ball.
    kite::Vec2 scroll() const { return scroll_; }

    // The clock and the item timers, in steps and in seconds.
    int stepsLeft() const { return stepsLeft_; }
    int shieldStepsLeft() const { return shieldSteps_; }
    int speedUpStepsLeft() const { return speedUpSteps_; }
    float secondsLeft() const { return toSeconds(stepsLeft_); }
    float shieldLeft() const { return toSeconds(shieldSteps_); }
    float speedUpLeft() const { return toSeconds(speedUpSteps_); }
    float toSeconds(int steps) const { return static_cast<float>(steps) / static_cast<float>(rules_.stepsPerSecond); }
    bool growUsed() const { return growUsed_; }
    bool isPaused() const { return paused_; }
    bool isOver() const { return over_; }
    bool isLost() const { return over_ && !results_.success; }
    const MatchResults& results() const { return results_; }
    // The score the HUD shows (copied from the player's ball in the match's tick).
    int shownScore() const { return shownScore_; }
    // The board: name indexes from the top, one per row, as last refreshed; and the player's
    // place on it (15 until the first refresh).
    const std::vector<int>& board() const { return board_; }
    // A mirrored room's scores beside its board rows (empty in a match stepped here, where a
    // row's score is its ball's).
    const std::vector<int>& boardScores() const { return boardScores_; }
    int place() const { return place_; }
    const kite::Rand48& generator() const { return rng_; }

    // ---- saving
    std::vector<uint8_t> snapshot() const;
    // False (and the world unchanged) when the bytes are not a snapshot of this format.
    bool restore(std::span<const uint8_t> bytes);
    uint64_t hash() const;
    // The state keeps every step defined (what restore checks of bytes from outside).
    bool isSane() const;

    // The heading of a non-zero vector: 0 along +x, π/2 along +y, in [0, 2π).
    static float headingOf(kite::Vec2 d);

private:
    friend class WorldAccess;   // tests reach in to set up a scene

    // set-up
    void seedFood();
    void spawnPlayer();
    void spawnAi(kite::Vec2 at, int id, int name, BallKey replaces);
    // mode 1: ordinary food anywhere; 2: big food at `at`; 3: ordinary food outside cell `at`.
    int addFood(int mode, kite::Vec2 at);
    Food makeFood(int kind);
    // Puts food in the last freed slot, or a new one; returns the slot.
    uint32_t storeFood(const Food& f);
    kite::Vec2 randomFoodPoint();
    int drawSkin();
    int drawScore();

    // the step
    void applyActions(const Command& c);
    // Food thrown along `aim` (the player's: its last steering direction), paid from the score.
    void spit(size_t ball, kite::Vec2 aim);
    void split(size_t ball);
    void flyFood();
    void moveBall(size_t ball);
    static void turn(Ball& b);
    void edgeOfArena(size_t ball);
    void matchTick(std::span<const Command> commands);
    void refreshBoard();
    void endMatch(bool success);
    void compact();

    // Challenge (WorldChallenge.cpp): the fair start, size from score, contacts by cover, bots
    // with intent.
    void setUpChallenge();
    kite::Vec2 fairSpawnPoint(float radius, bool awayFromPlayer);
    void spawnBot(kite::Vec2 at, int id, int name, BallKey replaces, int score, float guard);
    void challengeMove(size_t ball);
    void challengePass(size_t ball);
    void challengeFood(size_t ball);
    void challengeKill(size_t victim, size_t killer);
    void think(size_t ball);
    bool isNewcomer(const Ball& b) const;
    enum class Sprint : uint8_t { Ordinary, Opening, Dodge };
    void startBotBoost(Ball& b, float seconds, Sprint kind = Sprint::Ordinary);
    void splitBot(size_t ball, kite::Vec2 towards);
    // A remote ball's items and moves from its command (Challenge's prices and limits).
    void remoteActions(size_t ball, const Command& c);
    void queueRemoteActions(BallKey key, const Command& c);
    void applyRemoteActions();
    void remoteTick();
    bool mergeWith(size_t ball, size_t other);
    void resize(Ball& b) const;

    // contacts, food and the AI (WorldContacts.cpp)
    void contactsAndFood(size_t ball);
    bool collide(size_t ball, size_t other);
    void killBall(size_t victim, size_t killer, Death how);
    void eatCell(size_t ball, std::vector<uint32_t>& cell, bool restock, int cx, int cy, float eatRadius,
                 float& nearest, kite::Vec2& nearestPoint);
    void steerAi(size_t ball, kite::Vec2 snakePoint, kite::Vec2 bigFoodPoint, float snakeGap, float bigFoodDistance,
                 float snakeRadius, kite::Vec2 foodPoint, float foodDistance);
    void steerFromEdge(Ball& b, float m, float top, float right, float bottom);
    void steerToPoint(Ball& b, kite::Vec2 point, bool towards);
    void stopAll(bool stop);
    void emit(const Event& e) { events_.push_back(e); }
    void dropHostBall();
    // A dying ball: stopped, dead to contacts now, off the list at the end of the step.
    void retire(size_t ball);
    // Retires a dying ball and tells of its death (`killer`: kNoKey for the edge).
    void bury(size_t ball, Death how, BallKey killer);

    Rules rules_;
    kite::Rand48 rng_;
    NamePool names_;
    int playerSkin_ = 1;
    int playerName_ = 1;
    uint64_t steps_ = 0;
    std::vector<Ball> balls_;
    std::vector<Food> food_;            // slots; a free slot has key kNoKey
    std::vector<uint32_t> freeFood_;    // free slots, the last freed on top
    std::vector<std::vector<uint32_t>> grid_;     // ordinary food per cell (x * 60 + y)
    std::vector<std::vector<uint32_t>> bigGrid_;  // big food per cell
    // Per cell: bit 0 set when it holds ordinary food, bit 1 big food. Small and flat, so that
    // the nine cells around a head are looked at without touching the lists.
    std::vector<uint8_t> cellFilled_;
    void markCell(size_t cell);
    void rebuildCells();
    std::vector<uint32_t> flying_;      // slots of food in flight, oldest first
    BallKey nextBallKey_ = 0;
    FoodKey nextFoodKey_ = 0;
    int nextId_ = 0;
    kite::Vec2 scroll_;
    kite::Vec2 aim_;                    // the last steering direction (spit and split)
    // Remote balls' commands since the last step: their items and moves are taken in the next.
    // NOTE: not part of a snapshot; a snapshot is taken between a step and the next commands.
    std::vector<std::pair<BallKey, Command>> remoteQueue_;
    int stepsLeft_ = 0;
    int shieldSteps_ = 0;
    int speedUpSteps_ = 0;
    int boardSteps_ = 0;
    bool growUsed_ = false;
    bool paused_ = false;
    bool over_ = false;
    bool dirtyList_ = false;
    int shownScore_ = 0;
    int place_ = 15;
    std::vector<int> board_;
    std::vector<int> boardScores_;
    MatchResults results_;
    std::vector<Event> events_;
    // Copies of the food eaten in the last step, for the views (food may come and go in one).
    std::vector<Food> eatenFood_;
    // Reused by the passes so that a step allocates nothing.
    std::vector<uint32_t> foodScratch_;
    std::vector<uint8_t> nearScratch_;
    // Every ball's box, id and life kept flat beside the list (same order), so that the pair
    // test sweeps them without visiting far balls.
    struct Boxes {
        std::vector<float> x0, x1, y0, y1;
        std::vector<float> x, y, radius;   // where the ball is, and its radius
        std::vector<int> id;
        std::vector<uint8_t> alive;
    } boxes_;
    void syncBox(size_t ball);
    void pushBall(const Ball& b);
    template <class Archive>
    void serialize(Archive& a, bool challenge);
    static bool challengeStateIsSound(const World& w);
    void rebuildBoxes();
    // The food of the mirror by key, and its slot.
    std::vector<std::pair<FoodKey, uint32_t>> mirrorFood_;
};

} // namespace sim
