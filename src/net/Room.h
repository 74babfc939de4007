#pragma once
// One online room: a world of up to `seats` balls run at the fixed step, people steering their
// own balls by command and bots in every seat nobody holds. It knows nothing of sockets: the
// server hands it what each person sent and sends what it queues.
//
// A person's ball that dies comes back after respawnSteps as a new life (its own score and end
// panel). A person who drops keeps the ball for reconnectSteps; the room is empty (and closes)
// when nobody is in it or away.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>
#include "net/Protocol.h"
#include "sim/World.h"

namespace net {

struct RoomConfig {
    sim::Rules rules = sim::Rules::challengeRules();
    int seats = 20;
    int snapshotEvery = 3;       // 20 snapshots a second at 60 steps
    int respawnSteps = 120;      // two seconds
    int reconnectSteps = 600;    // ten seconds
    float viewRadius = 1100.f;   // what is near: a screen's half diagonal and a margin
    float farGrid = 64.f;        // balls beyond it are sent on this coarse grid (the minimap)
};

using PlayerId = uint32_t;

class Room {
public:
    Room(RoomCode code, bool isPrivate, const RoomConfig& config, uint64_t seed);

    const RoomCode& code() const { return code_; }
    bool isPrivate() const { return private_; }
    const RoomConfig& config() const { return config_; }
    const sim::World& world() const { return *world_; }

    // People in the room (including those away), and whether one more can join.
    int people() const;
    bool hasSeat() const { return !over_ && people() < config_.seats; }
    bool isEmpty() const { return people() == 0; }
    bool isOver() const { return over_; }

    // A person joins with a preset name and skin; nullopt when no seat is free.
    std::optional<PlayerId> join(int name, int skin, const Token& token);
    // The person holding the token, if still in the room.
    std::optional<PlayerId> findByToken(const Token& token) const;
    void disconnect(PlayerId p);   // away: the ball waits reconnectSteps
    bool reconnect(PlayerId p);    // false when the wait ran out
    void leave(PlayerId p);
    bool isConnected(PlayerId p) const;

    // What the person sent. Commands already applied or repeated are ignored.
    void input(PlayerId p, const Input& in);

    void step();

    // Messages for a person since the last call (snapshots, end of a life, end of the match).
    std::vector<std::vector<uint8_t>> takeOutbox(PlayerId p);

    // The board, one row per seat (a ball and its split-off piece share one), best first; the
    // match's final board once it is over.
    std::vector<BoardRow> board() const;
    const Token& tokenOf(PlayerId p) const;
    // The person's ball (kNone while waiting to respawn).
    uint32_t ballOf(PlayerId p) const;

private:
    struct Person {
        PlayerId id = 0;
        Token token{};
        int name = 1, skin = 1;
        bool connected = true;
        int awaySteps = 0;
        uint32_t ball = kNone;
        int respawnIn = 0;
        uint64_t lifeStart = 0;
        bool shieldUsed = false, growUsed = false;   // once a life each, as a player once a match
        uint32_t lastApplied = kNone;
        std::deque<std::pair<uint32_t, WireCommand>> pending;   // by sequence
        uint32_t acked = kNone;
        uint32_t nextView = 0;
        std::deque<View> sent;   // the last few views, for deltas
        std::vector<Kill> kills;
        std::vector<std::vector<uint8_t>> outbox;
        kite::Vec2 lastSeen{1440.f, 1440.f};
    };
    // A food on the map as the views need it: where it lies and how it is sent.
    struct FoodEntry {
        float x, y;
        FoodState wire;
    };
    Person* find(PlayerId p);
    const Person* find(PlayerId p) const;
    void spawn(Person& person);
    // A living ball of a person's seat (its split-off piece), or nullptr.
    const sim::Ball* heirOf(int id) const;
    void balanceBots();
    View viewFor(const Person& person) const;
    // Where the seat of a ball stands on the whole board (1 best), 0 for no ball.
    uint32_t placeOn(const std::vector<BoardRow>& rows, uint32_t ball) const;
    void sendSnapshot(Person& person);
    // Keeps food_ in step with the world's food from the step's events.
    void followFood();
    void addFood(const sim::Food& f);

    RoomCode code_;
    bool private_;
    RoomConfig config_;
    std::unique_ptr<sim::World> world_;
    std::vector<Person> people_;
    PlayerId nextId_ = 1;
    bool over_ = false;
    std::vector<BoardRow> finalBoard_;
    // The food every view is cut from, by key: kept up to date from the events, so that a
    // snapshot reads one short list instead of the world's grid.
    std::vector<FoodEntry> food_;
    std::vector<uint32_t> flying_;     // spat food still in the air: it joins once it lands
    std::vector<uint32_t> spawned_;    // this step's new food, a buffer kept between steps
    // Buffers a step reuses.
    struct Known {
        uint32_t key;
        int id;
        uint8_t name;
        uint32_t score, kills;
    };
    std::vector<Known> known_;
    uint32_t placeBefore(const Known& who) const;
};

} // namespace net
