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
        if (p.ball != kNone) world_->steerRemote(p.ball, cmd.toCommand());
    }
    // Who is who before the step: the dead leave the list during it.
    struct Known {
        uint32_t key;
        uint8_t name;
    };
    std::vector<Known> known;
    known.reserve(world_->balls().size());
    for (const sim::Ball& b : world_->balls()) known.push_back({b.key, static_cast<uint8_t>(b.nameIndex)});
    auto nameOf = [&known](uint32_t key) -> uint8_t {
        for (const Known& k : known)
            if (k.key == key) return k.name;
        return 0;
    };
    for (Person& p : people_) {
        if (p.ball == kNone) continue;
        if (const sim::Ball* b = world_->findBall(p.ball)) p.lastSeen = b->position;
    }

    // The results of a life are taken before its ball leaves the list.
    std::vector<sim::Ball> before;
    before.reserve(people_.size());
    for (Person& p : people_)
        if (const sim::Ball* b = world_->findBall(p.ball)) before.push_back(*b);
    const auto boardBefore = board();

    world_->step({});

    for (const sim::Event& e : world_->events()) {
        if (e.kind != sim::EventKind::BallDied) continue;
        const Kill k{.killer = e.other, .victim = e.ball, .killerName = nameOf(e.other), .victimName = nameOf(e.ball)};
        if (k.victimName == 0) continue;
        for (Person& p : people_) {
            if (p.connected) {
                p.kills.push_back(k);
                if (p.kills.size() > kKillFeed) p.kills.erase(p.kills.begin());
            }
            if (p.ball != e.ball) continue;
            LifeOver over;
            for (const sim::Ball& b : before)
                if (b.key == e.ball) {
                    over.score = static_cast<uint32_t>(std::max(0, b.score));
                    over.kills = static_cast<uint32_t>(b.kills);
                }
            over.seconds = static_cast<uint32_t>((world_->stepCount() - p.lifeStart) /
                                                 static_cast<uint64_t>(config_.rules.stepsPerSecond));
            for (size_t i = 0; i < boardBefore.size(); ++i)
                if (boardBefore[i].key == e.ball) over.place = static_cast<uint32_t>(i + 1);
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

    const float cell = config_.rules.cellSize;
    const int x0 = std::max(0, static_cast<int>((centre.x - near) / cell));
    const int x1 = std::min(sim::World::kCells - 1, static_cast<int>((centre.x + near) / cell));
    const int y0 = std::max(0, static_cast<int>((centre.y - near) / cell));
    const int y1 = std::min(sim::World::kCells - 1, static_cast<int>((centre.y + near) / cell));
    const auto& slots = world_->foodSlots();
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (bool big : {false, true})
                for (uint32_t slot : world_->foodCell(x, y, big)) {
                    const sim::Food& f = slots[slot];
                    if (f.flying || f.position.distance(centre) > near) continue;
                    v.food.push_back({.key = f.key, .x = toWire(f.position.x), .y = toWire(f.position.y),
                                      .kind = static_cast<uint8_t>(f.kind), .colour = static_cast<uint8_t>(f.colour & 7)});
                }
    std::sort(v.food.begin(), v.food.end(), [](const FoodState& a, const FoodState& b) { return a.key < b.key; });
    if (v.food.size() > kMaxFoodChanges) v.food.resize(kMaxFoodChanges);
    v.kills = p.kills;
    // The board's top, refreshed once a second (a changing score every step would cost bytes).
    const uint64_t second = static_cast<uint64_t>(config_.rules.stepsPerSecond);
    if (p.sent.empty() || world_->stepCount() % second < static_cast<uint64_t>(config_.snapshotEvery) || over_) {
        auto rows = board();
        if (rows.size() > kBoardRows) rows.resize(kBoardRows);
        v.board = std::move(rows);
    } else {
        v.board = p.sent.back().board;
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
    while (p.sent.size() > kSentViews) p.sent.pop_front();
}

std::vector<std::vector<uint8_t>> Room::takeOutbox(PlayerId id) {
    Person* p = find(id);
    if (!p) return {};
    return std::exchange(p->outbox, {});
}

} // namespace net
