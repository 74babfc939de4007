#include "net/Room.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace net {
namespace {

constexpr size_t kSentViews = 32;
constexpr size_t kPendingCommands = 2 * kRepeatedCommands;
constexpr int kBoardRows = 10;
constexpr size_t kKillFeed = 16;

uint16_t toWire(float v) { return static_cast<uint16_t>(std::clamp(std::lround(v * 16.f), 0L, 65535L)); }

uint16_t headingToWire(float radians) {
    const float turns = radians / (2.f * std::numbers::pi_v<float>);
    return static_cast<uint16_t>(static_cast<long>(std::lround((turns - std::floor(turns)) * 65536.f)) & 0xffff);
}

} // namespace

Room::Room(RoomCode code, bool isPrivate, const RoomConfig& config, uint64_t seed)
    : code_(code), private_(isPrivate), config_(config) {
    sim::MatchSetup setup;
    setup.rules = config_.rules;
    setup.rules.hostBall = false;
    setup.rules.aiBalls = config_.seats;
    setup.randomState = kite::Rand48::fromSeed(static_cast<long>(seed)).state();
    config_.rules = setup.rules;
    world_ = std::make_unique<sim::World>(setup);
    for (const sim::Food& f : world_->foodSlots()) {
        if (f.key == sim::kNoKey) continue;
        if (f.flying) {
            flying_.push_back(f.key);
        } else {
            addFood(f);
        }
    }
}

void Room::addFood(const sim::Food& f) {
    const FoodEntry e{f.position.x, f.position.y,
                      {.key = f.key, .x = toWire(f.position.x), .y = toWire(f.position.y),
                       .kind = static_cast<uint8_t>(f.kind), .colour = static_cast<uint8_t>(f.colour & 7)}};
    // New food has the newest key: it goes at the end, landed spat food in its place.
    if (food_.empty() || food_.back().wire.key < f.key) {
        food_.push_back(e);
        return;
    }
    auto it = std::lower_bound(food_.begin(), food_.end(), f.key,
                               [](const FoodEntry& a, uint32_t k) { return a.wire.key < k; });
    if (it != food_.end() && it->wire.key == f.key) return;
    food_.insert(it, e);
}

void Room::followFood() {
    spawned_.clear();
    for (const sim::Event& e : world_->events()) {
        if (e.kind == sim::EventKind::FoodSpawned) {
            (e.flag ? flying_ : spawned_).push_back(e.food);
        } else if (e.kind == sim::EventKind::FoodEaten) {
            auto it = std::lower_bound(food_.begin(), food_.end(), e.food,
                                       [](const FoodEntry& a, uint32_t k) { return a.wire.key < k; });
            if (it != food_.end() && it->wire.key == e.food) food_.erase(it);
            std::erase(flying_, e.food);
            std::erase(spawned_, e.food);
        }
    }
    if (spawned_.empty() && flying_.empty()) return;
    // One pass over the world's food finds the new ones and those that landed.
    std::sort(spawned_.begin(), spawned_.end());
    for (const sim::Food& f : world_->foodSlots()) {
        if (f.key == sim::kNoKey) continue;
        if (std::binary_search(spawned_.begin(), spawned_.end(), f.key)) {
            addFood(f);
        } else if (!f.flying && std::find(flying_.begin(), flying_.end(), f.key) != flying_.end()) {
            std::erase(flying_, f.key);
            addFood(f);
        }
    }
}

int Room::people() const { return static_cast<int>(people_.size()); }

Room::Person* Room::find(PlayerId p) {
    for (Person& x : people_)
        if (x.id == p) return &x;
    return nullptr;
}

const Room::Person* Room::find(PlayerId p) const {
    for (const Person& x : people_)
        if (x.id == p) return &x;
    return nullptr;
}

std::optional<PlayerId> Room::join(int name, int skin, const Token& token) {
    if (!hasSeat()) return std::nullopt;
    Person p;
    p.id = nextId_++;
    p.token = token;
    p.name = std::clamp(name, 1, 40);
    p.skin = std::clamp(skin, 1, 16);
    people_.push_back(std::move(p));
    // A bot makes room first, so that the room never holds more balls than seats.
    balanceBots();
    spawn(people_.back());
    return people_.back().id;
}

std::optional<PlayerId> Room::findByToken(const Token& token) const {
    for (const Person& x : people_)
        if (x.token == token) return x.id;
    return std::nullopt;
}

void Room::disconnect(PlayerId id) {
    if (Person* p = find(id)) {
        p->connected = false;
        p->awaySteps = 0;
        p->outbox.clear();
    }
}

bool Room::reconnect(PlayerId id) {
    Person* p = find(id);
    if (!p) return false;
    p->connected = true;
    // The new connection has no snapshot yet: the next one is whole.
    p->sent.clear();
    p->acked = kNone;
    p->pending.clear();
    p->lastApplied = kNone;
    return true;
}

bool Room::isConnected(PlayerId id) const {
    const Person* p = find(id);
    return p && p->connected;
}

void Room::leave(PlayerId id) {
    auto it = std::find_if(people_.begin(), people_.end(), [id](const Person& x) { return x.id == id; });
    if (it == people_.end()) return;
    if (it->ball != kNone) world_->removeBall(it->ball);
    people_.erase(it);
    balanceBots();
}

const Token& Room::tokenOf(PlayerId id) const {
    static const Token kNoToken{};
    const Person* p = find(id);
    return p ? p->token : kNoToken;
}

uint32_t Room::ballOf(PlayerId id) const {
    const Person* p = find(id);
    return p ? p->ball : kNone;
}

void Room::spawn(Person& p) {
    p.ball = world_->joinRemote(p.name, p.skin);
    p.lifeStart = world_->stepCount();
    p.respawnIn = 0;
    p.shieldUsed = p.growUsed = false;
}

const sim::Ball* Room::heirOf(int id) const {
    for (const sim::Ball& b : world_->balls())
        if (b.remote && b.listed && b.alive && b.id == id) return &b;
    return nullptr;
}

void Room::balanceBots() {
    const int wanted = config_.seats - people();
    int bots = world_->botCount();
    // Bots leave from the end of the list: the newest first.
    const auto& balls = world_->balls();
    for (size_t i = balls.size(); bots > wanted && i-- > 0;) {
        const sim::Ball& b = balls[i];
        if (b.listed && b.ai && !b.remote && !b.piece && world_->removeBall(b.key)) --bots;
    }
    for (; bots < wanted; ++bots) world_->addBot();
}

void Room::input(PlayerId id, const Input& in) {
    Person* p = find(id);
    if (!p || !p->connected) return;
    if (in.ack != kNone && in.ack < p->nextView && (p->acked == kNone || in.ack > p->acked)) p->acked = in.ack;
    for (size_t i = 0; i < in.commands.size(); ++i) {
        const uint32_t seq = in.newest - static_cast<uint32_t>(i);
        if (p->lastApplied != kNone && seq <= p->lastApplied) continue;
        auto it = std::lower_bound(p->pending.begin(), p->pending.end(), seq,
                                   [](const auto& e, uint32_t s) { return e.first < s; });
        if (it != p->pending.end() && it->first == seq) continue;
        p->pending.insert(it, {seq, in.commands[i]});
    }
    // A client far ahead of the room loses its oldest commands, not the room its memory.
    while (p->pending.size() > kPendingCommands) p->pending.pop_front();
}

void Room::step() {
    if (over_) return;
    // One command per ball per step, the oldest not yet applied.
    for (Person& p : people_) {
        if (p.pending.empty()) continue;
        const auto [seq, cmd] = p.pending.front();
        p.pending.pop_front();
        p.lastApplied = seq;
        if (p.ball == kNone) continue;
        sim::Command c = cmd.toCommand();
        // A shield and a grow once a life: the buttons pressed again do nothing.
        if (p.shieldUsed) c.shield = false;
        if (p.growUsed) c.grow = false;
        p.shieldUsed = p.shieldUsed || c.shield;
        p.growUsed = p.growUsed || c.grow;
        world_->steerRemote(p.ball, c);
    }
    // Who is who before the step (the dead leave the list during it), and what each had: a
    // life's results are taken from there.
    known_.clear();
    for (const sim::Ball& b : world_->balls())
        if (b.listed && b.alive)
            known_.push_back({b.key, b.id, static_cast<uint8_t>(b.nameIndex), static_cast<uint32_t>(std::max(0, b.score)),
                              static_cast<uint32_t>(b.kills)});
    auto knownOf = [this](uint32_t key) -> const Known* {
        for (const Known& k : known_)
            if (k.key == key) return &k;
        return nullptr;
    };
    for (Person& p : people_) {
        if (p.ball == kNone) continue;
        if (const sim::Ball* b = world_->findBall(p.ball)) p.lastSeen = b->position;
    }

    world_->step({});
    followFood();

    for (const sim::Event& e : world_->events()) {
        if (e.kind != sim::EventKind::BallDied) continue;
        const Known* victim = knownOf(e.ball);
        const Known* killer = knownOf(e.other);
        if (!victim) continue;
        const Kill k{.killer = e.other, .victim = e.ball, .killerName = killer ? killer->name : uint8_t{0},
                     .victimName = victim->name};
        for (Person& p : people_) {
            if (p.connected) {
                p.kills.push_back(k);
                if (p.kills.size() > kKillFeed) p.kills.erase(p.kills.begin());
            }
            if (p.ball != e.ball) continue;
            // A piece it split off lives on: the life goes on in it.
            if (const sim::Ball* heir = heirOf(victim->id)) {
                p.ball = heir->key;
                continue;
            }
            LifeOver over;
            over.score = victim->score;
            over.kills = victim->kills;
            over.seconds = static_cast<uint32_t>((world_->stepCount() - p.lifeStart) /
                                                 static_cast<uint64_t>(config_.rules.stepsPerSecond));
            over.place = placeBefore(*victim);
            if (p.connected) p.outbox.push_back(encode(ServerMessage{over}));
            p.ball = kNone;
            p.respawnIn = config_.respawnSteps;
        }
    }

    for (size_t i = 0; i < people_.size();) {
        Person& p = people_[i];
        if (!p.connected && ++p.awaySteps > config_.reconnectSteps) {
            leave(p.id);
            continue;
        }
        if (p.ball == kNone && --p.respawnIn <= 0) spawn(p);
        ++i;
    }

    if (world_->isOver() || world_->stepsLeft() == 0) {
        finalBoard_ = board();
        over_ = true;
        for (Person& p : people_) {
            if (!p.connected) continue;
            sendSnapshot(p);
            p.outbox.push_back(encode(ServerMessage{MatchOver{finalBoard_}}));
        }
        return;
    }
    // People take turns by id, so that a step codes a third of the snapshots, not all of them.
    const uint64_t every = static_cast<uint64_t>(config_.snapshotEvery);
    for (Person& p : people_)
        if (p.connected && (world_->stepCount() + p.id) % every == 0) sendSnapshot(p);
}

uint32_t Room::placeBefore(const Known& who) const {
    // The board's order before the step: seats by their summed score, then by key.
    auto seatScore = [this](int id) {
        uint32_t sum = 0;
        for (const Known& k : known_)
            if (k.id == id) sum += k.score;
        return sum;
    };
    const uint32_t mine = seatScore(who.id);
    uint32_t place = 1;
    std::vector<int> counted;
    for (const Known& k : known_) {
        if (k.id == who.id || std::find(counted.begin(), counted.end(), k.id) != counted.end()) continue;
        counted.push_back(k.id);
        const uint32_t theirs = seatScore(k.id);
        if (theirs > mine) ++place;
    }
    return place;
}

std::vector<BoardRow> Room::board() const {
    if (over_) return finalBoard_;
    // One row per seat: a ball and the piece it split off share it, with their scores summed,
    // under the key of the ball that is not a piece.
    struct Seat {
        int id;
        bool whole;
        BoardRow row;
    };
    std::vector<Seat> seats;
    seats.reserve(world_->balls().size());
    for (const sim::Ball& b : world_->balls()) {
        if (!b.listed || !b.alive) continue;
        const auto score = static_cast<uint32_t>(std::max(0, b.score));
        const auto kills = static_cast<uint32_t>(b.kills);
        auto it = std::find_if(seats.begin(), seats.end(), [&b](const Seat& s) { return s.id == b.id; });
        if (it == seats.end()) {
            seats.push_back({b.id, !b.piece, {.key = b.key, .name = static_cast<uint8_t>(b.nameIndex), .score = score, .kills = kills}});
            continue;
        }
        it->row.score += score;
        it->row.kills += kills;
        if (!it->whole && !b.piece) {
            it->whole = true;
            it->row.key = b.key;
        }
    }
    std::vector<BoardRow> rows;
    rows.reserve(seats.size());
    for (const Seat& s : seats) rows.push_back(s.row);
    std::sort(rows.begin(), rows.end(), [](const BoardRow& a, const BoardRow& b) {
        return a.score != b.score ? a.score > b.score : a.key < b.key;
    });
    return rows;
}

uint32_t Room::placeOn(const std::vector<BoardRow>& rows, uint32_t ball) const {
    const sim::Ball* own = world_->findBall(ball);
    if (!own) return 0;
    // The seat's row goes by the key of its whole ball, which may not be the one steered.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].key == ball) return static_cast<uint32_t>(i + 1);
        const sim::Ball* b = world_->findBall(rows[i].key);
        if (b && b->id == own->id) return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

View Room::viewFor(const Person& p) const {
    View v;
    v.step = static_cast<uint32_t>(world_->stepCount());
    v.stepsLeft = static_cast<uint32_t>(std::max(0, world_->stepsLeft()));
    v.lastInput = p.lastApplied;
    v.own = p.ball;
    v.respawnIn = static_cast<uint16_t>(std::max(0, p.respawnIn));
    kite::Vec2 centre = p.lastSeen;
    if (const sim::Ball* own = world_->findBall(p.ball)) centre = own->position;
    const float near = config_.viewRadius;
    const float grid = config_.farGrid;
    for (const sim::Ball& b : world_->balls()) {
        if (!b.listed || !b.alive) continue;
        BallState s;
        s.key = b.key;
        s.name = static_cast<uint8_t>(b.nameIndex);
        s.skin = static_cast<uint8_t>(b.skin);
        s.flags = static_cast<uint8_t>((b.remote ? 1 : 0) | (b.speedRate > 1.f ? 2 : 0) | (b.guarded() ? 4 : 0));
        if (b.key == p.ball || b.position.distance(centre) <= near + b.radius()) {
            s.x = toWire(b.position.x);
            s.y = toWire(b.position.y);
            s.heading = headingToWire(b.direction);
            s.score = static_cast<uint32_t>(std::max(0, b.score));
            s.radius = toWire(b.radius());
        } else {
            // Far balls only for the minimap: on a coarse grid, so that they change seldom.
            s.x = toWire(std::round(b.position.x / grid) * grid);
            s.y = toWire(std::round(b.position.y / grid) * grid);
            s.radius = toWire(std::round(b.radius() / 8.f) * 8.f);
            s.flags &= 1;
        }
        v.balls.push_back(s);
    }
    std::sort(v.balls.begin(), v.balls.end(), [](const BallState& a, const BallState& b) { return a.key < b.key; });

    // food_ is in key order already, as the view wants it.
    const kite::Vec2 c = centre;
    for (const FoodEntry& f : food_)
        if (kite::Vec2(f.x, f.y).distance(c) <= near) v.food.push_back(f.wire);
    if (v.food.size() > kMaxFoodChanges) v.food.resize(kMaxFoodChanges);
    v.kills = p.kills;
    // The board's top and the own place on the whole board, refreshed once a second (a changing
    // score every step would cost bytes) and as a new life begins or ends.
    const uint64_t second = static_cast<uint64_t>(config_.rules.stepsPerSecond);
    if (p.sent.empty() || world_->stepCount() % second < static_cast<uint64_t>(config_.snapshotEvery) || over_ ||
        p.sent.back().own != p.ball) {
        auto rows = board();
        v.place = placeOn(rows, p.ball);
        if (rows.size() > kBoardRows) rows.resize(kBoardRows);
        v.board = std::move(rows);
    } else {
        v.board = p.sent.back().board;
        v.place = p.sent.back().place;
    }
    return v;
}

void Room::sendSnapshot(Person& p) {
    View v = viewFor(p);
    p.kills.clear();
    v.id = p.nextView++;
    const View* base = nullptr;
    for (const View& s : p.sent)
        if (s.id == p.acked) base = &s;
    p.outbox.push_back(encodeSnapshot(v, base));
    // A baseline keeps no kills: they were in the snapshot that carried them.
    v.kills.clear();
    p.sent.push_back(std::move(v));
    // Views older than the acknowledged one are never a baseline again (acknowledgements only
    // go forward): a person costs a few views, not the last 32.
    while (p.sent.size() > kSentViews || (p.acked != kNone && p.sent.front().id < p.acked)) p.sent.pop_front();
}

std::vector<std::vector<uint8_t>> Room::takeOutbox(PlayerId id) {
    Person* p = find(id);
    if (!p) return {};
    return std::exchange(p->outbox, {});
}

} // namespace net
