// Writing the world to bytes, reading it back, and its digest: one list of fields serves all three.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "sim/World.h"

namespace sim {
namespace {

// "BRWS" and the layout's version: a snapshot of another layout is refused. A Challenge world
// writes the second layout (Classic's fields, then Challenge's); a Classic world the first, so
// that its bytes and digest stay what they always were.
constexpr uint32_t kMagic = 0x53575242u;
constexpr uint32_t kClassicVersion = 1;
constexpr uint32_t kChallengeVersion = 2;

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    template <class T>
    void io(const T& v) {
        if constexpr (std::is_same_v<T, kite::Vec2>) {
            io(v.x);
            io(v.y);
        } else {
            static_assert(std::is_arithmetic_v<T>);
            const size_t at = out_.size();
            out_.resize(at + sizeof(T));
            std::memcpy(out_.data() + at, &v, sizeof(T));
        }
    }
    void size(size_t n) { io(static_cast<uint32_t>(n)); }

private:
    std::vector<uint8_t>& out_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    template <class T>
    void io(T& v) {
        if constexpr (std::is_same_v<T, kite::Vec2>) {
            io(v.x);
            io(v.y);
        } else {
            static_assert(std::is_arithmetic_v<T>);
            if (in_.size() - at_ < sizeof(T)) {
                failed_ = true;
                v = T{};
                return;
            }
            std::memcpy(&v, in_.data() + at_, sizeof(T));
            at_ += sizeof(T);
        }
    }
    // A count that the rest of the bytes could hold at all (each item is at least a byte).
    size_t size() {
        uint32_t n = 0;
        io(n);
        if (n > in_.size() - at_) {
            failed_ = true;
            return 0;
        }
        return n;
    }
    bool ok() const { return !failed_ && at_ == in_.size(); }
    bool failed() const { return failed_; }

private:
    std::span<const uint8_t> in_;
    size_t at_ = 0;
    bool failed_ = false;
};

// FNV-1a over the fields' bits, a field at a time.
class Hasher {
public:
    template <class T>
    void io(const T& v) {
        if constexpr (std::is_same_v<T, kite::Vec2>) {
            io(v.x);
            io(v.y);
        } else {
            uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof(T));
            h_ = (h_ ^ bits) * 1099511628211ULL;
        }
    }
    void size(size_t n) { io(static_cast<uint32_t>(n)); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ULL;
};


template <class A>
constexpr bool isReader() {
    return std::is_same_v<A, Reader>;
}

// A list: its length, then each item.
template <class A, class T, class Item>
void list(A& a, std::vector<T>& v, Item item) {
    if constexpr (isReader<A>()) {
        const size_t n = a.size();
        v.assign(n, T{});
        for (size_t i = 0; i < n && !a.failed(); ++i) item(v[i]);
    } else {
        a.size(v.size());
        for (T& x : v) item(x);
    }
}

template <class A>
void fields(A& a, Rules& r, bool challenge) {
    a.io(r.arenaSize);
    a.io(r.cellSize);
    a.io(r.seedFood);
    a.io(r.aiBalls);
    a.io(r.playerSpawn);
    a.io(r.scrollAtSpawn);
    a.io(r.playerScore);
    a.io(r.stepsPerSecond);
    a.io(r.stepSeconds);
    a.io(r.matchSteps);
    a.io(r.shieldSteps);
    a.io(r.speedUpSteps);
    a.io(r.boardPeriodSteps);
    a.io(r.spitMinGrowth);
    a.io(r.spitLength);
    a.io(r.spitFoodScore);
    a.io(r.spitDistance);
    a.io(r.spitStart);
    a.io(r.spitSeconds);
    a.io(r.spitMin);
    a.io(r.spitMax);
    a.io(r.splitDistance);
    r.mode = challenge ? Mode::Challenge : Mode::Classic;
    if (!challenge) return;
    ChallengeTuning& t = r.challenge;
    for (float* f : {&t.baseRadius, &t.radiusPerRootScore, &t.maxRadius, &t.speedRadius, &t.speedExponent,
                     &t.minSpeed, &t.maxSpeed, &t.eatRatio, &t.eatGain, &t.boostCost, &t.spawnClearance,
                     &t.spawnGuard, &t.respawnGuard, &t.boostRest, &t.chaseSeconds, &t.ignoreSeconds, &t.sight, &t.sightCone, &t.worthShare, &t.decayPerSecond, &t.newcomerSeconds, &t.splitReach, &t.mergeSeconds})
        a.io(*f);
    for (int* i : {&t.boostMinScore, &t.spitMinScore, &t.spitPrice, &t.splitMinScore, &t.botMinScore,
                   &t.botMaxScore, &t.respawnMinScore, &t.respawnMaxScore, &t.decayFloor})
        a.io(*i);
}

template <class A>
void fields(A& a, Ball& b, bool challenge, bool online) {
    a.io(b.key);
    a.io(b.id);
    a.io(b.nameIndex);
    a.io(b.skin);
    a.io(b.ai);
    a.io(b.leader);
    a.io(b.fromStart);
    a.io(b.listed);
    a.io(b.canMove);
    a.io(b.alive);
    a.io(b.shielded);
    a.io(b.outOfArena);
    a.io(b.score);
    a.io(b.length);
    a.io(b.growSpeed);
    a.io(b.randomCount);
    a.io(b.kills);
    a.io(b.speedScale);
    a.io(b.scale);
    a.io(b.speedRate);
    a.io(b.boostCounter);
    a.io(b.target);
    a.io(b.direction);
    a.io(b.stepVector);
    a.io(b.position);
    a.io(b.minX);
    a.io(b.maxX);
    a.io(b.minY);
    a.io(b.maxY);
    if (online) a.io(b.remote);
    if (!challenge) return;
    a.io(b.guard);
    a.io(b.guardFading);
    a.io(b.bornAt);
    a.io(b.boostLeft);
    a.io(b.thinkIn);
    a.io(b.reaction);
    a.io(b.aim);
    a.io(b.courage);
    a.io(b.intent);
    a.io(b.quarry);
    a.io(b.chaseSince);
    a.io(b.ignored);
    a.io(b.ignoreUntil);
    a.io(b.boostReadyAt);
    a.io(b.piece);
    a.io(b.mergeAt);
}

template <class A>
void fields(A& a, Food& f) {
    a.io(f.key);
    a.io(f.kind);
    a.io(f.colour);
    a.io(f.frame);
    a.io(f.score);
    a.io(f.scale);
    a.io(f.pulseMin);
    a.io(f.pulseMax);
    a.io(f.cellX);
    a.io(f.cellY);
    a.io(f.position);
    a.io(f.flying);
    a.io(f.flightElapsed);
    a.io(f.from);
    a.io(f.to);
}

template <class A>
void fields(A& a, MatchResults& r) {
    a.io(r.success);
    a.io(r.score);
    a.io(r.kills);
    a.io(r.coins);
    a.io(r.survivalSeconds);
    a.io(r.place);
}

} // namespace

// Challenge turns its numbers into grid cells, step counts and sizes: a snapshot whose tuning
// or balls could not come from a match (not finite, out of range) is refused.
bool World::challengeStateIsSound(const World& w) {
    const ChallengeTuning& t = w.rules_.challenge;
    const float values[] = {t.baseRadius, t.radiusPerRootScore, t.maxRadius, t.speedRadius, t.speedExponent,
                            t.minSpeed, t.maxSpeed, t.eatRatio, t.eatGain, t.boostCost, t.spawnClearance,
                            t.spawnGuard, t.respawnGuard, t.boostRest, t.chaseSeconds, t.ignoreSeconds, t.sight,
                            t.sightCone, t.worthShare, t.decayPerSecond, t.newcomerSeconds, t.splitReach,
                            t.mergeSeconds, w.rules_.stepSeconds, w.rules_.arenaSize, w.rules_.cellSize};
    for (float v : values)
        if (!std::isfinite(v) || std::fabs(v) > 1e6f) return false;
    if (!(t.baseRadius > 0.f && t.maxRadius >= t.baseRadius && t.radiusPerRootScore >= 0.f)) return false;
    if (!(t.minSpeed > 0.f && t.maxSpeed >= t.minSpeed && t.speedRadius > 0.f)) return false;
    if (!(w.rules_.stepSeconds > 0.f && w.rules_.arenaSize > 0.f && w.rules_.cellSize > 0.f)) return false;
    if (t.respawnMaxScore < t.respawnMinScore || t.botMaxScore < t.botMinScore) return false;
    for (const Ball& b : w.balls_) {
        for (float v : {b.position.x, b.position.y, b.guard, b.boostLeft, b.aim, b.courage, b.scale})
            if (!std::isfinite(v) || std::fabs(v) > 1e6f) return false;
        if (b.reaction < 0 || b.reaction > 10000) return false;
    }
    return true;
}

template <class A>
void World::serialize(A& a, bool challenge) {
    auto number = [&a](auto& v) { a.io(v); };
    fields(a, rules_, challenge);
    uint64_t state = rng_.state();
    a.io(state);
    if constexpr (isReader<A>()) rng_.setState(state);
    int player = names_.playerName();
    a.io(player);
    for (int i = 0; i < NamePool::kNames; ++i) {
        bool used = names_.used()[static_cast<size_t>(i)];
        a.io(used);
        if constexpr (isReader<A>()) names_.setUsed(i, used);
    }
    if constexpr (isReader<A>()) {
        const auto used = names_.used();
        names_.reset(player);
        for (int i = 0; i < NamePool::kNames; ++i) names_.setUsed(i, used[static_cast<size_t>(i)]);
    }
    a.io(playerSkin_);
    a.io(playerName_);
    a.io(steps_);
    const bool online = !rules_.hostBall;
    list(a, balls_, [&a, challenge, online](Ball& b) { fields(a, b, challenge, online); });
    list(a, food_, [&a](Food& f) { fields(a, f); });
    list(a, freeFood_, number);
    for (auto* grid : {&grid_, &bigGrid_}) {
        for (std::vector<uint32_t>& cell : *grid) list(a, cell, number);
    }
    list(a, flying_, number);
    a.io(nextBallKey_);
    a.io(nextFoodKey_);
    a.io(nextId_);
    a.io(scroll_);
    a.io(aim_);
    a.io(stepsLeft_);
    a.io(shieldSteps_);
    a.io(speedUpSteps_);
    a.io(boardSteps_);
    a.io(growUsed_);
    a.io(paused_);
    a.io(over_);
    a.io(shownScore_);
    a.io(place_);
    list(a, board_, number);
    fields(a, results_);
}

std::vector<uint8_t> World::snapshot() const {
    std::vector<uint8_t> out;
    out.reserve(64 * 1024);
    Writer w(out);
    w.io(kMagic);
    const bool challenge = rules_.isChallenge();
    w.io(challenge ? kChallengeVersion : kClassicVersion);
    // The fields are only read here; serialize is shared with the reader.
    const_cast<World*>(this)->serialize(w, challenge);
    return out;
}

bool World::restore(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    uint32_t magic = 0, version = 0;
    r.io(magic);
    r.io(version);
    if (r.failed() || magic != kMagic || (version != kClassicVersion && version != kChallengeVersion)) return false;
    World copy(*this);
    copy.serialize(r, version == kChallengeVersion);
    if (!r.ok()) return false;
    // Every filed food must name a used slot, every slot index must exist.
    const size_t slots = copy.food_.size();
    for (const auto* grid : {&copy.grid_, &copy.bigGrid_}) {
        if (grid->size() != static_cast<size_t>(kCells) * kCells) return false;
        for (const auto& cell : *grid)
            for (uint32_t s : cell)
                if (s >= slots || copy.food_[s].key == kNoKey) return false;
    }
    for (uint32_t s : copy.freeFood_)
        if (s >= slots || copy.food_[s].key != kNoKey) return false;
    for (uint32_t s : copy.flying_)
        if (s >= slots || !copy.food_[s].flying) return false;
    if (copy.balls_.empty()) return false;
    if (copy.rules_.isChallenge() && !challengeStateIsSound(copy)) return false;
    copy.events_.clear();
    copy.eatenFood_.clear();
    copy.dirtyList_ = false;
    copy.rebuildBoxes();
    copy.rebuildCells();
    *this = std::move(copy);
    return true;
}

uint64_t World::hash() const {
    Hasher h;
    const_cast<World*>(this)->serialize(h, rules_.isChallenge());
    return h.value();
}

} // namespace sim
