#include "sim/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include "sim/PortableMath.h"

namespace sim {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurnStep = kPi / 18.0;
constexpr double kSnapFar = 35.0 * kPi / 18.0;
constexpr float kBoostFactor = 2.f;
constexpr float kBoostChargeSteps = 12.f;   // the charge falls due on the 13th boosted step
constexpr int kBoostCharge = 3;

struct FoodColour {
    float baseScore;
};
constexpr float kBaseScores[8] = {5.f, 3.f, 4.f, 6.f, 4.f, 5.f, 5.f, 3.f};

// The unsigned angle between two vectors, 0 for a zero vector.
float angleBetween(float x1, float y1, float x2, float y2) {
    const float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
    const float cosine = (x1 * x2 + y1 * y2) / lengths;
    if (std::isnan(cosine)) return 0.f;
    return portable::acos(std::clamp(cosine, -1.f, 1.f));
}

} // namespace

float World::headingOf(kite::Vec2 d) {
    const float a = angleBetween(d.x, d.y, 1.f, 0.f);
    if (d.y < 0.f) return static_cast<float>(2.0 * kPi - static_cast<double>(a));
    return a;
}

World::World(const MatchSetup& setup)
    : rules_(setup.rules), rng_(setup.randomState), playerSkin_(setup.playerSkin), playerName_(setup.playerName) {
    grid_.resize(static_cast<size_t>(kCells) * kCells);
    bigGrid_.resize(static_cast<size_t>(kCells) * kCells);
    cellFilled_.assign(static_cast<size_t>(kCells) * kCells, 0);
    stepsLeft_ = rules_.matchSteps;
    // The board is first filled in the first step.
    boardSteps_ = rules_.boardPeriodSteps - 1;
    names_.reset(playerName_);
    seedFood();
    if (rules_.isChallenge()) {
        setUpChallenge();
    } else {
        spawnPlayer();
        for (int i = 0; i < rules_.aiBalls; ++i) {
            const float x = rng_.uniform01() * 6.f * 430.f + 50.f;
            const float y = rng_.uniform01() * 6.f * 430.f + 50.f;
            spawnAi({x, y}, nextId_++, -1, kNoKey);
        }
    }
    for (Ball& b : balls_) b.fromStart = true;
    if (!rules_.hostBall) dropHostBall();
}

// ---------------------------------------------------------------- set-up and spawning

void World::seedFood() {
    for (int i = 0; i < rules_.seedFood; ++i) addFood(1, {});
}

namespace {

// Everything a new ball starts with; the caller sets who it is.
Ball newBall(kite::Vec2 head, int skin) {
    Ball b;
    b.skin = skin;
    b.position = head;
    b.minX = b.maxX = head.x;
    b.minY = b.maxY = head.y;
    b.length = 1;
    for (int i = 1; i < Ball::kSpawnLength; ++i) {
        ++b.length;
        const float s = static_cast<float>(0.3 + 0.02 * (b.length - 8));
        b.scale = s > Ball::kMaxScale ? Ball::kMaxScale : s;
    }
    return b;
}

} // namespace

void World::spawnPlayer() {
    Ball b = newBall(rules_.playerSpawn, playerSkin_);
    b.key = nextBallKey_++;
    b.id = nextId_++;
    b.ai = false;
    b.leader = true;
    b.score = rules_.playerScore;
    b.nameIndex = playerName_;
    scroll_ = rules_.scrollAtSpawn;
    pushBall(b);
    emit({.kind = EventKind::BallSpawned, .ball = b.key});
}

int World::drawSkin() {
    const int skin = static_cast<int>(16.f * rng_.uniform01()) + 1;
    return std::min(skin, 16);
}

int World::drawScore() { return static_cast<int>(1000.f * rng_.uniform01()); }

void World::spawnAi(kite::Vec2 at, int id, int name, BallKey replaces) {
    const int skin = drawSkin();
    Ball b = newBall(at, skin);
    b.key = nextBallKey_++;
    b.ai = true;
    // A new AI ball draws its name before its score; a replacement keeps the dead one's name.
    b.nameIndex = name >= 0 ? name : names_.draw(rng_);
    b.id = id;
    b.score = drawScore();
    pushBall(b);
    emit({.kind = EventKind::BallSpawned, .ball = b.key, .other = replaces});
}

kite::Vec2 World::randomFoodPoint() {
    // Random food keeps off the top and right bands: 50 + 2580 p lies in [50, 2630].
    const float p = rng_.uniform01();
    const float q = rng_.uniform01();
    // Challenge strews it over the whole arena.
    if (rules_.isChallenge()) {
        const float span = rules_.arenaSize - 100.f;
        return {50.f + span * p, 50.f + span * q};
    }
    return {50.f + 6.f * 430.f * p, 50.f + 6.f * 430.f * q};
}

namespace {

// One grid coordinate; the range test comes first so that no out-of-range float is cast.
int cellOf(float v, float cellSize) {
    const float q = v / cellSize;
    if (!(q > -1.f && q < static_cast<float>(World::kCells))) return -1;
    return static_cast<int>(q);
}

// A uniform integer 0..count-1 from one draw.
int drawIndex(kite::Rand48& rng, int count) {
    const int i = static_cast<int>(rng.uniform01() * static_cast<float>(count));
    return i < count ? i : count - 1;
}

} // namespace

uint32_t World::storeFood(const Food& f) {
    if (freeFood_.empty()) {
        food_.push_back(f);
        return static_cast<uint32_t>(food_.size() - 1);
    }
    const uint32_t slot = freeFood_.back();
    freeFood_.pop_back();
    food_[slot] = f;
    return slot;
}

Food World::makeFood(int kind) {
    Food f;
    f.frame = drawIndex(rng_, 5);
    f.colour = drawIndex(rng_, 8);
    f.kind = kind;
    if (kind == 1) {
        f.scale = static_cast<float>(0.5 + 0.1 * static_cast<double>(rng_.uniformSigned()));
        f.pulseMin = 0.4f;
        f.pulseMax = 0.6f;
        f.score = kBaseScores[f.colour];
    } else {
        // Big food always shows the last picture.
        f.frame = 4;
        f.scale = static_cast<float>(0.6 + 0.2 * static_cast<double>(rng_.uniformSigned()));
        f.pulseMin = static_cast<float>(0.7 + 0.2 * static_cast<double>(rng_.uniformSigned()));
        f.pulseMax = static_cast<float>(1.1 + 0.2 * static_cast<double>(rng_.uniformSigned()));
        f.score = 5.f * kBaseScores[f.colour];
    }
    return f;
}

int World::addFood(int mode, kite::Vec2 at) {
    int kind = 1;
    kite::Vec2 where;
    switch (mode) {
    case 1:
        where = randomFoodPoint();
        break;
    case 2:
        kind = 2;
        where = at;
        break;
    case 3: {
        // `at` is a cell here: the replacement must land in another one.
        const int cx = static_cast<int>(at.x);
        const int cy = static_cast<int>(at.y);
        do {
            where = randomFoodPoint();
        } while (cellOf(where.x, rules_.cellSize) == cx && cellOf(where.y, rules_.cellSize) == cy);
        break;
    }
    default:
        return -1;
    }
    Food f = makeFood(kind);
    f.position = where;
    f.cellX = cellOf(where.x, rules_.cellSize);
    f.cellY = cellOf(where.y, rules_.cellSize);
    // Off the grid: nothing is placed (the looks were drawn all the same).
    if (f.cellX < 0 || f.cellY < 0) return -1;
    f.key = nextFoodKey_++;
    const uint32_t slot = storeFood(f);
    const size_t cell = static_cast<size_t>(f.cellX) * kCells + static_cast<size_t>(f.cellY);
    (kind == 1 ? grid_ : bigGrid_)[cell].push_back(slot);
    markCell(cell);
    emit({.kind = EventKind::FoodSpawned, .food = f.key});
    return static_cast<int>(slot);
}

// ---------------------------------------------------------------- the step

void World::step(std::span<const Command> commands) {
    events_.clear();
    eatenFood_.clear();
    ++steps_;
    if (!commands.empty()) applyActions(commands.front());
    if (!remoteQueue_.empty()) applyRemoteActions();
    flyFood();
    // Balls that join during the step first move in the next one.
    const size_t count = balls_.size();
    size_t i = 0;
    for (; i < count && balls_[i].fromStart; ++i)
        if (balls_[i].listed) moveBall(i);
    if (!paused_ && !over_) matchTick(commands);
    for (; i < count; ++i)
        if (balls_[i].listed) moveBall(i);
    compact();
}

void World::applyActions(const Command& c) {
    if (!rules_.hostBall || balls_.empty()) return;
    Ball& p = balls_.front();
    if (c.slowDown) p.speedRate = 1.f;
    if (c.speedUp) {
        speedUpSteps_ = rules_.speedUpSteps;
        emit({.kind = EventKind::ItemStarted, .item = Item::SpeedUp});
        p.speedRate = 1.f;
        // A ball with nothing to pay cannot boost.
        if (p.score > 0) {
            p.speedRate = kBoostFactor;
            emit({.kind = EventKind::BoostStarted, .ball = p.key});
        }
    }
    if (c.shield) {
        shieldSteps_ = rules_.shieldSteps;
        for (Ball& b : balls_)
            if (!b.ai) b.shielded = true;
        emit({.kind = EventKind::ItemStarted, .item = Item::Shield});
    }
    if (c.grow) {
        growUsed_ = true;
        for (Ball& b : balls_)
            if (!b.ai) b.growSpeed = 5;
        emit({.kind = EventKind::ItemStarted, .item = Item::Grow});
    }
    if (c.spit) spit(0, aim_);
    if (c.split) split(0);
}

void World::spit(size_t index, kite::Vec2 aim) {
    const bool challenge = rules_.isChallenge();
    if (challenge ? balls_[index].score < rules_.challenge.spitMinScore
                  : balls_[index].length - 8 < rules_.spitMinGrowth)
        return;
    const kite::Vec2 head = balls_[index].position;
    kite::Vec2 target = head + aim * rules_.spitDistance;
    target.x = std::clamp(target.x, rules_.spitMin, rules_.spitMax);
    target.y = std::clamp(target.y, rules_.spitMin, rules_.spitMax);
    const int slot = addFood(2, target);
    if (slot < 0) return;   // cannot happen for a clamped target; then nothing is paid either

    Ball& b = balls_[index];
    if (challenge) {
        // What is thrown away is paid out of the score, and the ball shrinks with it.
        b.score = std::max(0, b.score - rules_.challenge.spitPrice);
        resize(b);
    } else {
        b.length -= rules_.spitLength;
        // NOTE: the price may exceed what the ball has; a score never goes below zero.
        const int price = 3 * rules_.spitLength * b.growSpeed;
        b.score = std::max(0, b.score - price);
        const float s = static_cast<float>(0.3 + 0.02 * (b.length - 8));
        b.scale = s > Ball::kMaxScale ? Ball::kMaxScale : s;
    }
    syncBox(index);

    Food& f = food_[static_cast<size_t>(slot)];
    f.score = rules_.spitFoodScore;
    f.position = head + aim * rules_.spitStart;
    f.flying = true;
    f.flightElapsed = 0.f;
    f.from = f.position;
    f.to = target;
    flying_.push_back(static_cast<uint32_t>(slot));
    events_.back().flag = true;   // the FoodSpawned just made
    emit({.kind = EventKind::FoodSpat, .ball = b.key, .food = f.key, .value = b.length});
}

void World::split(size_t index) {
    const bool challenge = rules_.isChallenge();
    if (challenge && balls_[index].score < rules_.challenge.splitMinScore) return;
    const Ball& from = balls_[index];
    Ball b = newBall(from.position + aim_ * rules_.splitDistance, playerSkin_);
    b.key = nextBallKey_++;
    b.ai = false;
    if (challenge) {
        // The split-off takes half the score: two balls of half the size.
        Ball& f = balls_[index];
        b.id = f.id;
        b.score = f.score / 2;
        f.score -= b.score;
        resize(f);
        resize(b);
        b.speedRate = f.speedRate;
        syncBox(index);
    }
    // A zero direction has no heading: the created one stays.
    if (aim_.x != 0.f || aim_.y != 0.f) b.target = headingOf(aim_);
    b.nameIndex = playerName_;
    // The shield covers every ball of the player while it runs, one made now too.
    b.shielded = shieldSteps_ > 0;
    pushBall(b);
    emit({.kind = EventKind::BallSpawned, .ball = b.key});
}

void World::flyFood() {
    if (flying_.empty()) return;
    // NOTE: the flight's clock is a sum of steps, its end within a tenth of a millisecond.
    constexpr float kTimeEpsilon = 1e-4f;
    const float duration = rules_.spitSeconds;
    size_t kept = 0;
    for (uint32_t slot : flying_) {
        Food& f = food_[slot];
        if (!f.flying) continue;
        f.flightElapsed += rules_.stepSeconds;
        float t = 1.f;
        if (f.flightElapsed + kTimeEpsilon < duration) t = std::clamp(f.flightElapsed / duration, 0.f, 1.f);
        f.position = {f.from.x * (1.f - t) + f.to.x * t, f.from.y * (1.f - t) + f.to.y * t};
        if (f.flightElapsed + kTimeEpsilon >= duration) {
            f.flying = false;
            continue;
        }
        flying_[kept++] = slot;
    }
    flying_.resize(kept);
}

void World::turn(Ball& b) {
    // Turn: the shorter way, 10 degrees a step; within a step (also across 0 / 2π) at once.
    if (b.target != b.direction) {
        const double g = std::fabs(static_cast<double>(b.target) - static_cast<double>(b.direction));
        if (g <= kTurnStep || g >= kSnapFar) b.direction = b.target;
        double s = 0.0;
        if (b.target > b.direction) {
            s = g < kPi ? 1.0 : -1.0;
        } else if (b.target < b.direction) {
            s = g > kPi ? 1.0 : -1.0;
        }
        b.direction = static_cast<float>(static_cast<double>(b.direction) + s * kTurnStep);
        if (b.direction < 0.f) {
            b.direction = static_cast<float>(static_cast<double>(b.direction) + 2.0 * kPi);
        } else if (b.direction > 2.0 * kPi) {
            b.direction = static_cast<float>(static_cast<double>(b.direction) - 2.0 * kPi);
        }
    }
}

void World::moveBall(size_t index) {
    if (rules_.isChallenge()) {
        challengeMove(index);
        return;
    }
    {
        Ball& b = balls_[index];
        if (!b.canMove || !b.alive) return;
        turn(b);

        // The same bits on every platform: see PortableMath.h.
        b.stepVector = kite::Vec2(portable::cos(b.direction), portable::sin(b.direction)) *
                       (b.speedScale * Ball::kStepLength);
        const kite::Vec2 p = b.position;
        if (b.speedRate == kBoostFactor) {
            b.stepVector = b.stepVector * kBoostFactor;
            b.position = p + b.stepVector;
            b.boostCounter += 1.f;
            if (b.boostCounter > kBoostChargeSteps) {
                if (b.score < kBoostCharge + 1) {
                    b.score = 0;
                    b.speedRate = 1.f;
                } else {
                    b.score -= kBoostCharge;
                }
                b.boostCounter = 0.f;
            }
            if (b.remote) {
                b.boostLeft -= rules_.stepSeconds;
                if (b.boostLeft <= 0.f) {
                    b.boostLeft = 0.f;
                    b.speedRate = 1.f;
                }
            }
        } else {
            b.position = p + b.stepVector;
        }
        const kite::Vec2 q = b.position;
        b.minX = std::min(b.minX, q.x);
        b.maxX = std::max(b.maxX, q.x);
        b.minY = std::min(b.minY, q.y);
        b.maxY = std::max(b.maxY, q.y);
    }
    syncBox(index);

    contactsAndFood(index);

    edgeOfArena(index);
}

void World::edgeOfArena(size_t index) {
    // Only the player's own ball scrolls the view and dies at the arena's margin.
    Ball& b = balls_[index];
    if (b.remote) {
        // A person's ball dies at the margin like the player's own.
        const float m = b.scale * 32.f;
        const float size = rules_.arenaSize;
        if (b.alive && (b.position.x <= m || b.position.x >= size - m || b.position.y <= m || b.position.y >= size - m))
            killBall(index, index, Death::Edge);
        return;
    }
    if (!b.leader || b.ai) return;
    const float margin = b.scale * 32.f;
    const kite::Vec2 q = b.position;
    const float size = rules_.arenaSize;
    if (q.x <= margin || q.x >= size - margin || q.y <= margin || q.y >= size - margin) {
        if (!b.outOfArena) {
            b.outOfArena = true;
            killBall(index, index, Death::Edge);
        }
    } else {
        scroll_ = scroll_ - b.stepVector;
    }
}

void World::matchTick(std::span<const Command> commands) {
    if (stepsLeft_ > 0) --stepsLeft_;
    if (stepsLeft_ == 0) endMatch(true);
    if (shieldSteps_ > 0) {
        if (--shieldSteps_ == 0) {
            for (Ball& b : balls_)
                if (!b.ai) b.shielded = false;
            emit({.kind = EventKind::ItemEnded, .item = Item::Shield});
        }
    }
    if (speedUpSteps_ > 0) {
        if (--speedUpSteps_ == 0) {
            emit({.kind = EventKind::ItemEnded, .item = Item::SpeedUp});
            balls_.front().speedRate = 1.f;
        }
    }
    if (!rules_.hostBall) {
        remoteTick();
        if (++boardSteps_ >= rules_.boardPeriodSteps) {
            boardSteps_ = 0;
            refreshBoard();
        }
        return;
    }
    shownScore_ = balls_.front().score;

    // The player's balls in list order take the commands in order.
    size_t k = 0;
    for (Ball& b : balls_) {
        if (b.ai || !b.listed) continue;
        if (k >= commands.size()) break;
        const Command& c = commands[k++];
        if (!c.steer) continue;
        if (&b == &balls_.front()) aim_ = c.direction;
        if (c.direction == kite::Vec2()) {
            // The stick has not left its centre yet: hold the heading.
            b.target = b.direction;
        } else {
            b.target = headingOf(c.direction);
        }
    }

    if (++boardSteps_ >= rules_.boardPeriodSteps) {
        boardSteps_ = 0;
        refreshBoard();
    }
}

void World::refreshBoard() {
    struct Entry {
        int score;
        int name;
    };
    std::vector<Entry> entries;
    entries.reserve(balls_.size());
    for (const Ball& b : balls_)
        if (b.listed) entries.push_back({b.score, b.nameIndex});
    // Stable: equal scores keep their list order (the player first).
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    // One row per name, at its best place: the player's split-off balls share its row.
    board_.clear();
    for (const Entry& e : entries) {
        if (std::find(board_.begin(), board_.end(), e.name) != board_.end()) continue;
        board_.push_back(e.name);
        if (e.name >= 1 && e.name <= NamePool::kNames && e.name == playerName_) place_ = static_cast<int>(board_.size());
    }
    emit({.kind = EventKind::BoardChanged});
}

void World::endMatch(bool success) {
    if (over_) return;
    over_ = true;
    MatchResults r;
    r.success = success;
    r.score = shownScore_;
    r.kills = balls_.empty() ? 0 : balls_.front().kills;
    r.coins = 1 + 5 * r.kills + r.score / 1000;
    // Whole seconds played: the time left rounds down.
    const int perSecond = rules_.stepsPerSecond;
    r.survivalSeconds = success ? rules_.matchSteps / perSecond
                                : rules_.matchSteps / perSecond - stepsLeft_ / perSecond;
    r.place = place_;
    results_ = r;
    emit({.kind = EventKind::MatchEnded, .flag = success});
}

void World::stopAll(bool stop) {
    for (Ball& b : balls_)
        if (b.listed) b.canMove = !stop;
}

void World::setPaused(bool paused) { paused_ = paused; }

void World::stopBalls(bool stop) { stopAll(stop); }

void World::compact() {
    if (!dirtyList_) return;
    dirtyList_ = false;
    balls_.erase(std::remove_if(balls_.begin(), balls_.end(), [](const Ball& b) { return !b.listed; }), balls_.end());
    rebuildBoxes();
}

void World::markCell(size_t cell) {
    cellFilled_[cell] = static_cast<uint8_t>((grid_[cell].empty() ? 0 : 1) | (bigGrid_[cell].empty() ? 0 : 2));
}

void World::rebuildCells() {
    cellFilled_.assign(grid_.size(), 0);
    for (size_t cell = 0; cell < grid_.size(); ++cell) markCell(cell);
}

// ---------------------------------------------------------------- reading

const Ball* World::findBall(BallKey key) const {
    for (const Ball& b : balls_)
        if (b.key == key) return &b;
    return nullptr;
}

const Ball* World::player() const { return balls_.empty() ? nullptr : &balls_.front(); }

int World::splitCount() const {
    int n = 0;
    for (const Ball& b : balls_)
        if (!b.ai && !b.leader) ++n;
    return n;
}

const Food* World::findFood(FoodKey key) const {
    for (const Food& f : food_)
        if (f.key == key) return &f;
    for (const Food& f : eatenFood_)
        if (f.key == key) return &f;
    return nullptr;
}

int World::foodCount(bool big) const {
    size_t n = 0;
    for (const auto& cell : big ? bigGrid_ : grid_) n += cell.size();
    return static_cast<int>(n);
}

} // namespace sim
