// Writing the world to bytes, reading it back, and its digest: one list of fields serves all three.
#include <algorithm>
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
// The version also carries the mode: restore picks the Challenge fields by it, as the mode itself
// is not among the bytes.
constexpr uint32_t kClassicVersion = 1;
constexpr uint32_t kChallengeVersion = 3;

// Writer, Reader and Hasher offer the same io and size, so the field lists below run unchanged
// over each of them. Values are written as they lie in memory, in the machine's byte order.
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
            // An offset rather than a pointer, because resize may move the buffer.
            const size_t at = out_.size();
            out_.resize(at + sizeof(T));
            std::memcpy(out_.data() + at, &v, sizeof(T));
        }
    }
    // Counts take 32 bits whatever the width of size_t, which keeps the layout the same across
    // platforms.
    void size(size_t n) { io(static_cast<uint32_t>(n)); }

private:
    std::vector<uint8_t>& out_;
};

// Failure is remembered and never cleared, so callers may read a whole run of fields and ask once
// at the end. A value that does not fit in the remaining bytes reads as zero and leaves the
// position where it was.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    template <class T>
    void io(T& v) {
        if constexpr (std::is_same_v<T, kite::Vec2>) {
            io(v.x);
            io(v.y);
        } else if constexpr (std::is_same_v<T, bool>) {
            // Only 0 and 1 are booleans: any other byte is refused, never loaded as a bool.
            uint8_t byte = 0;
            io(byte);
            if (byte > 1) failed_ = true;
            v = byte == 1;
        } else {
            static_assert(std::is_arithmetic_v<T>);
            // The position never passes the end, so this subtraction cannot wrap.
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
        // Checked before anything is allocated: a count of four billion in a short snapshot is
        // refused here instead of reaching the list's assign.
        if (n > in_.size() - at_) {
            failed_ = true;
            return 0;
        }
        return n;
    }
    // Bytes left over at the end are a failure too: a good snapshot is used up exactly.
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
            // Zeroed first, so that the bytes a narrower type does not fill are the same each
            // time. T may be at most eight bytes wide.
            uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof(T));
            // The old value is multiplied in at each step, so the order of the fields matters as
            // much as their values. Bits are hashed, not numbers: 0.0 and -0.0 give different
            // digests.
            h_ = (h_ ^ bits) * 1099511628211ULL;
        }
    }
    // Lengths are hashed so that items moving between neighbouring lists show: {1}, {2, 3} differs
    // from {1, 2}, {3}.
    void size(size_t n) { io(static_cast<uint32_t>(n)); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ULL;
};


// Known at compile time, so the reading branches are not even compiled for the Writer and the
// Hasher.
template <class A>
constexpr bool isReader() {
    return std::is_same_v<A, Reader>;
}

// A list: its length, then each item.
template <class A, class T, class Item>
void list(A& a, std::vector<T>& v, Item item) {
    if constexpr (isReader<A>()) {
        const size_t n = a.size();
        // Items start from their defaults, so a field that this layout leaves out has its default
        // and not a value from the world being replaced.
        v.assign(n, T{});
        for (size_t i = 0; i < n && !a.failed(); ++i) item(v[i]);
    } else {
        a.size(v.size());
        for (T& x : v) item(x);
    }
}

// The order of these calls is the layout. Adding, removing or moving one changes the bytes and the
// digest, and calls for a new version number.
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
    // The mode follows from the flag, which restore takes from the version. hostBall is not stored
    // either: it stays as it is in the world that reads.
    r.mode = challenge ? Mode::Challenge : Mode::Classic;
    if (!challenge) return;
    ChallengeTuning& t = r.challenge;
    // The order within these two lists is part of the layout too, floats before ints.
    for (float* f : {&t.baseRadius, &t.radiusPerRootScore, &t.maxRadius, &t.speedRadius, &t.speedExponent,
                     &t.minSpeed, &t.maxSpeed, &t.eatRatio, &t.eatGain, &t.boostCost, &t.spawnClearance,
                     &t.spawnGuard, &t.respawnGuard, &t.boostRest, &t.chaseSeconds, &t.ignoreSeconds, &t.sight,
                     &t.sightCone, &t.worthShare, &t.decayPerSecond, &t.newcomerSeconds, &t.giveWayReach,
                     &t.botNewcomerSeconds, &t.splitReach, &t.mergeSeconds})
        a.io(*f);
    for (int* i : {&t.boostMinScore, &t.spitMinScore, &t.spitPrice, &t.splitMinScore, &t.botMinScore,
                   &t.botMaxScore, &t.respawnMinScore, &t.respawnMaxScore, &t.decayFloor})
        a.io(*i);
}

// A ball's fields come in up to three blocks: the common ones, two for online rooms, then
// Challenge's. The flags must be the same for reading as they were for writing, since nothing in a
// ball's bytes marks which blocks follow.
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
    // Only rooms without a host ball have these, so the layout of a world with one is unaffected
    // by them.
    if (online) {
        a.io(b.remote);
        a.io(b.shieldSteps);
    }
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

// cellX and cellY repeat what the grids say; isSane checks one against the other.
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

bool finite(float v) { return std::isfinite(v); }
// Both ends are included, and a NaN is refused for the value as well as for either limit.
bool within(float v, float lo, float hi) { return finite(v) && v >= lo && v <= hi; }
bool within(kite::Vec2 v, float lo, float hi) { return within(v.x, lo, hi) && within(v.y, lo, hi); }

// Every number a step computes with must keep its sums and conversions defined: the rules as
// the game can have them, places near the arena, scores and lengths far from overflow.
bool saneRules(const Rules& r) {
    // The ratio of arena to cell keeps positions inside the arena from dividing into cells far
    // beyond the grid's kCells columns.
    return within(r.arenaSize, 100.f, 100000.f) && within(r.cellSize, 1.f, 10000.f) &&
           r.arenaSize / r.cellSize <= static_cast<float>(World::kCells) && r.seedFood >= 0 && r.aiBalls >= 0 &&
           within(r.playerSpawn, 0.f, r.arenaSize) && within(r.scrollAtSpawn, -1e6f, 1e6f) && r.playerScore >= 0 &&
           r.stepsPerSecond > 0 && r.stepsPerSecond <= 1000 && within(r.stepSeconds, 1e-4f, 1.f) &&
           r.matchSteps > 0 && r.shieldSteps >= 0 && r.speedUpSteps >= 0 && r.boardPeriodSteps > 0 &&
           r.spitMinGrowth >= 0 && r.spitLength >= 0 && r.spitLength <= 1000 && within(r.spitFoodScore, 0.f, 1000.f) &&
           within(r.spitDistance, 0.f, 10000.f) && within(r.spitStart, 0.f, 10000.f) && within(r.spitSeconds, 0.f, 60.f) &&
           within(r.spitMin, 0.f, r.arenaSize) && within(r.spitMax, r.spitMin, r.arenaSize) &&
           within(r.splitDistance, 0.f, 10000.f);
}

constexpr float kFar = 1e6f;
// 2^28, an eighth of the int range: several such numbers can be added before a 32-bit int
// overflows.
constexpr int kMost = 1 << 28;

// maxScale: the biggest a ball of these rules grows (Challenge sizes by score, up to its cap).
bool saneBall(const Ball& b, float maxScale) {
    // growSpeed and speedRate must be exact values, not ranges: the boost is recognised by
    // comparing speedRate with 2 for equality. Scale may be below zero because the length formula
    // allows it: length 8 gives 0.3, length -8 gives -0.02. The last tests need an ordered box
    // that contains the ball's position, since the coarse contact test relies on it.
    return b.nameIndex >= 1 && b.nameIndex <= NamePool::kNames && b.skin >= 1 && b.skin <= 16 && b.score >= 0 &&
           b.score < kMost && b.length >= -kMost && b.length < kMost && (b.growSpeed == 1 || b.growSpeed == 5) &&
           b.randomCount >= -kMost && b.randomCount < kMost && b.kills >= 0 && b.kills < kMost &&
           within(b.speedScale, 0.f, 10.f) && within(b.scale, -kFar, maxScale) &&
           (b.speedRate == 1.f || b.speedRate == 2.f) && within(b.boostCounter, 0.f, 1000.f) &&
           within(b.target, -10.f, 10.f) && within(b.direction, -10.f, 10.f) && within(b.stepVector, -1000.f, 1000.f) &&
           within(b.position, -kFar, kFar) && within(b.minX, -kFar, b.maxX) && within(b.maxX, b.minX, kFar) &&
           within(b.minY, -kFar, b.maxY) && within(b.maxY, b.minY, kFar) && b.minX <= b.position.x &&
           b.position.x <= b.maxX && b.minY <= b.position.y && b.position.y <= b.maxY;
}

bool saneFood(const Food& f) {
    // The other fields of a free slot are leftovers and are not looked at.
    if (f.key == kNoKey) return true;   // a free slot
    return (f.kind == 1 || f.kind == 2) && f.colour >= 0 && f.colour <= 7 && f.frame >= 0 && f.frame <= 4 &&
           within(f.score, 0.f, 1000.f) && within(f.scale, 0.f, 10.f) && within(f.pulseMin, 0.f, 10.f) &&
           within(f.pulseMax, 0.f, 10.f) && f.cellX >= 0 && f.cellX < World::kCells && f.cellY >= 0 &&
           f.cellY < World::kCells && within(f.position, -kFar, kFar) && within(f.flightElapsed, 0.f, 1000.f) &&
           within(f.from, -kFar, kFar) && within(f.to, -kFar, kFar);
}

} // namespace

// Challenge turns its numbers into grid cells, step counts and sizes: a snapshot whose tuning
// or balls could not come from a match (not finite, out of range) is refused.
bool World::challengeStateIsSound(const World& w) {
    // Adds to isSane what only Challenge needs. restore calls it after isSane and only for a
    // Challenge world, because a Classic snapshot does not carry this tuning.
    const ChallengeTuning& t = w.rules_.challenge;
    const float values[] = {t.baseRadius, t.radiusPerRootScore, t.maxRadius, t.speedRadius, t.speedExponent,
                            t.minSpeed, t.maxSpeed, t.eatRatio, t.eatGain, t.boostCost, t.spawnClearance,
                            t.spawnGuard, t.respawnGuard, t.boostRest, t.chaseSeconds, t.ignoreSeconds, t.sight,
                            t.sightCone, t.worthShare, t.decayPerSecond, t.newcomerSeconds, t.giveWayReach,
                            t.botNewcomerSeconds, t.splitReach, t.mergeSeconds, w.rules_.stepSeconds, w.rules_.arenaSize, w.rules_.cellSize};
    for (float v : values)
        if (!std::isfinite(v) || std::fabs(v) > 1e6f) return false;
    // Written as a negated whole, so that a comparison which cannot be true refuses the snapshot.
    if (!(t.baseRadius > 0.f && t.maxRadius >= t.baseRadius && t.radiusPerRootScore >= 0.f)) return false;
    if (!(t.minSpeed > 0.f && t.maxSpeed >= t.minSpeed && t.speedRadius > 0.f)) return false;
    if (!(w.rules_.stepSeconds > 0.f && w.rules_.arenaSize > 0.f && w.rules_.cellSize > 0.f)) return false;
    // addBot draws a score as the minimum plus a share of maximum minus minimum; with the two
    // swapped it would go below the minimum.
    if (t.respawnMaxScore < t.respawnMinScore || t.botMaxScore < t.botMinScore) return false;
    for (const Ball& b : w.balls_) {
        for (float v : {b.position.x, b.position.y, b.guard, b.boostLeft, b.aim, b.courage, b.scale})
            if (!std::isfinite(v) || std::fabs(v) > 1e6f) return false;
        if (b.reaction < 0 || b.reaction > 10000) return false;
    }
    return true;
}

// The one walk over the world's state, for writing, reading and hashing alike. Only a Reader
// changes the world; the rules go first because hostBall and the mode decide which ball fields
// follow. State that can be worked out again, such as the box columns, is left out and rebuilt by
// restore.
template <class A>
void World::serialize(A& a, bool challenge) {
    auto number = [&a](auto& v) { a.io(v); };
    fields(a, rules_, challenge);
    // The generator is reached through a getter and a setter, so its state passes through a local.
    // With it restored, later draws go on from the same point.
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
    // The player's name enters the pool through reset. The flags are copied out before it and set
    // again after it, so the pool ends with exactly the flags that were read.
    if constexpr (isReader<A>()) {
        const auto used = names_.used();
        names_.reset(player);
        for (int i = 0; i < NamePool::kNames; ++i) names_.setUsed(i, used[static_cast<size_t>(i)]);
    }
    a.io(playerSkin_);
    a.io(playerName_);
    a.io(steps_);
    // Taken from the world itself and not from the bytes: a snapshot of an online room must be
    // restored into a world that also has no host ball.
    const bool online = !rules_.hostBall;
    list(a, balls_, [&a, challenge, online](Ball& b) { fields(a, b, challenge, online); });
    list(a, food_, [&a](Food& f) { fields(a, f); });
    list(a, freeFood_, number);
    // The number of cells is fixed and not written, only each cell's own list. Storing the lists,
    // rather than filing the food anew by cellX and cellY, keeps their order, and eatCell eats in
    // that order.
    for (auto* grid : {&grid_, &bigGrid_}) {
        for (std::vector<uint32_t>& cell : *grid) list(a, cell, number);
    }
    list(a, flying_, number);
    // The counters are saved so that balls and food made after a restore do not reuse a key still
    // held by an older one.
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
    // Room for 64 KiB up front; a bigger world still works, since the Writer grows the buffer.
    out.reserve(64 * 1024);
    Writer w(out);
    w.io(kMagic);
    const bool challenge = rules_.isChallenge();
    w.io(challenge ? kChallengeVersion : kClassicVersion);
    // The fields are only read here; serialize is shared with the reader.
    const_cast<World*>(this)->serialize(w, challenge);
    return out;
}

// All or nothing: the bytes are loaded into a copy, and this world is replaced only after every
// check has passed. On false it is unchanged.
bool World::restore(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    uint32_t magic = 0, version = 0;
    r.io(magic);
    r.io(version);
    if (r.failed() || magic != kMagic || (version != kClassicVersion && version != kChallengeVersion)) return false;
    // Copied from this world rather than made fresh, so what the bytes do not hold, such as
    // hostBall, carries over.
    World copy(*this);
    copy.serialize(r, version == kChallengeVersion);
    // Must come before the checks of meaning: after a failed read the remaining fields are zeros
    // or misplaced values.
    if (!r.ok()) return false;
    if (!copy.isSane()) return false;
    if (copy.rules_.isChallenge() && !challengeStateIsSound(copy)) return false;
    // Events, eaten food and queued commands belong to the world as it was before, and would
    // otherwise be played against the restored balls.
    copy.events_.clear();
    copy.eatenFood_.clear();
    copy.remoteQueue_.clear();
    copy.dirtyList_ = false;
    // contactsAndFood reads these flat columns instead of the balls, so they must match the
    // restored list before the next step.
    copy.rebuildBoxes();
    copy.rebuildCells();
    *this = std::move(copy);
    return true;
}

bool World::isSane() const {
    // First, because the checks below use the rules themselves as limits, such as the shield's
    // length and the biggest radius.
    if (!saneRules(rules_)) return false;
    // A world with a host ball has it first; an online room's world has none.
    if (rules_.hostBall && (balls_.empty() || !balls_.front().leader || balls_.front().ai)) return false;
    // Nor does it run the host's item timers (they would speak to a first ball it may not have).
    if (!rules_.hostBall && (speedUpSteps_ != 0 || shieldSteps_ != 0)) return false;
    if (playerName_ < 1 || playerName_ > NamePool::kNames || playerSkin_ < 1 || playerSkin_ > 16) return false;
    // A radius is 32 times the scale, so Challenge's cap is converted: a maxRadius of 320 allows a
    // scale of 10. The limit is never lower than Classic's.
    const float maxScale =
        rules_.isChallenge() ? std::max(Ball::kMaxScale, rules_.challenge.maxRadius / 32.f) : Ball::kMaxScale;
    // Each ball must be listed, so a world is fit for a snapshot only once retired balls have been
    // taken out. Keys must lie below the counter, or a new ball could get a key already in use.
    for (const Ball& b : balls_)
        if (!b.listed || !saneBall(b, maxScale) || b.key >= nextBallKey_ || b.shieldSteps < 0 ||
            b.shieldSteps > rules_.shieldSteps)
            return false;
    for (const Food& f : food_)
        if (!saneFood(f) || (f.key != kNoKey && f.key >= nextFoodKey_)) return false;
    // Every used slot is filed once, in its own cell of its kind's grid; every free slot is
    // listed once as free; only filed food flies.
    const size_t slots = food_.size();
    // 0 is not met yet, 1 is filed in a grid, 2 is on the free list.
    std::vector<uint8_t> seen(slots, 0);
    for (int big = 0; big < 2; ++big) {
        const auto& grid = big ? bigGrid_ : grid_;
        for (size_t cell = 0; cell < grid.size(); ++cell) {
            for (uint32_t s : grid[cell]) {
                // The range test comes first, as it guards the indexing. A slot met a second time
                // would let one food be eaten twice.
                if (s >= slots || seen[s]) return false;
                const Food& f = food_[s];
                if (f.key == kNoKey || (f.kind == 2) != (big == 1)) return false;
                // The same index formula as eatCell uses to mark a cell, with x as the major part.
                if (static_cast<size_t>(f.cellX) * kCells + static_cast<size_t>(f.cellY) != cell) return false;
                seen[s] = 1;
            }
        }
    }
    for (uint32_t s : freeFood_) {
        // Also refuses a slot that is filed in a grid, or that stands on the free list twice and
        // could be handed out for two foods.
        if (s >= slots || seen[s] || food_[s].key != kNoKey) return false;
        seen[s] = 2;
    }
    // A slot neither filed nor free would be lost: it could be neither eaten nor reused.
    for (size_t s = 0; s < slots; ++s)
        if (!seen[s]) return false;
    // Requires 1, so a free slot cannot fly. eatCell looks up a food in flying_ by its flag, so
    // the two must agree.
    for (uint32_t s : flying_)
        if (s >= slots || seen[s] != 1 || !food_[s].flying) return false;
    for (int n : board_)
        if (n < 1 || n > NamePool::kNames) return false;
    return stepsLeft_ >= 0 && shieldSteps_ >= 0 && speedUpSteps_ >= 0 && boardSteps_ >= 0 && place_ >= 0 &&
           within(scroll_, -kFar, kFar) && within(aim_, -kFar, kFar) && shownScore_ >= 0;
}

// Runs the same walk as snapshot but without the magic and version, so a field added to the layout
// enters the digest by itself. Two worlds that stepped alike can be compared by this one number.
uint64_t World::hash() const {
    Hasher h;
    const_cast<World*>(this)->serialize(h, rules_.isChallenge());
    return h.value();
}

} // namespace sim
