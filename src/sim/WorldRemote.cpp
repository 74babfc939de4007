// Online rooms: balls steered by people elsewhere, bots that make room for them.
#include <algorithm>
#include <cmath>
#include "sim/ChallengeFormulas.h"
#include "sim/PortableMath.h"
#include "sim/World.h"

namespace sim {
namespace {

constexpr float kBoostFactor = 2.f;
// A person's sprint lasts while the button is held; each command renews it for this long.
constexpr float kRemoteSprintSeconds = 0.25f;

} // namespace

void World::dropHostBall() {
    if (balls_.empty() || !balls_.front().leader) return;
    retire(0);
    compact();
}

void World::retire(size_t index) {
    Ball& b = balls_[index];
    b.listed = false;
    b.alive = false;
    b.canMove = false;
    dirtyList_ = true;
    syncBox(index);
}

BallKey World::joinRemote(int name, int skin) {
    if (rules_.hostBall) return kNoKey;
    Ball b;
    b.key = nextBallKey_++;
    b.id = nextId_++;
    b.ai = true;
    b.remote = true;
    b.nameIndex = std::clamp(name, 1, NamePool::kNames);
    b.skin = std::clamp(skin, 1, 16);
    b.score = rules_.playerScore;
    b.bornAt = steps_;
    if (rules_.isChallenge()) {
        resize(b);
        b.guard = rules_.challenge.respawnGuard;
        b.guardFading = true;
        b.position = fairSpawnPoint(b.radius(), false);
    } else {
        b.position = randomFoodPoint();
        b.scale = 0.3f + 0.02f * static_cast<float>(Ball::kSpawnLength - 8);
        b.length = Ball::kSpawnLength;
    }
    b.minX = b.maxX = b.position.x;
    b.minY = b.maxY = b.position.y;
    pushBall(b);
    emit({.kind = EventKind::BallSpawned, .ball = b.key});
    return b.key;
}

bool World::steerRemote(BallKey key, const Command& c) {
    for (Ball& b : balls_) {
        if (b.key != key) continue;
        if (!b.remote || !b.listed) return false;
        const bool boosting = b.speedRate == kBoostFactor;
        steerAlone(b, c);
        if (!boosting && b.speedRate == kBoostFactor) emit({.kind = EventKind::BoostStarted, .ball = b.key});
        return true;
    }
    return false;
}

void World::steerAlone(Ball& b, const Command& c) {
    if (c.steer) b.target = c.direction == kite::Vec2() ? b.direction : headingOf(c.direction);
    if (c.slowDown) b.speedRate = 1.f;
    if (c.speedUp && b.score > 0) {
        b.speedRate = kBoostFactor;
        b.boostLeft = std::max(b.boostLeft, kRemoteSprintSeconds);
    }
}

void World::moveAlone(Ball& b, const Rules& rules) {
    if (!b.canMove || !b.alive) return;
    turn(b);
    if (rules.isChallenge()) {
        b.speedScale = challengeSpeed(b.radius(), rules.challenge);
        b.stepVector = kite::Vec2(std::cos(b.direction), std::sin(b.direction)) * (b.speedScale * Ball::kStepLength);
    } else {
        b.stepVector = kite::Vec2(portable::cos(b.direction), portable::sin(b.direction)) *
                       (b.speedScale * Ball::kStepLength);
    }
    if (b.speedRate == kBoostFactor) {
        b.stepVector = b.stepVector * kBoostFactor;
        b.boostLeft -= rules.stepSeconds;
        if (b.boostLeft <= 0.f) {
            b.boostLeft = 0.f;
            b.speedRate = 1.f;
        }
    }
    b.position = b.position + b.stepVector;
    if (rules.isChallenge()) {
        const float r = 0.5f * b.radius();
        b.position.x = std::clamp(b.position.x, r, rules.arenaSize - r);
        b.position.y = std::clamp(b.position.y, r, rules.arenaSize - r);
    }
}

bool World::removeBall(BallKey key) {
    for (size_t i = 0; i < balls_.size(); ++i) {
        if (balls_[i].key != key || !balls_[i].listed) continue;
        retire(i);
        return true;
    }
    return false;
}

int World::botCount() const {
    int n = 0;
    for (const Ball& b : balls_)
        if (b.listed && b.ai && !b.remote && !b.piece) ++n;
    return n;
}

BallKey World::addBot() {
    const int name = names_.draw(rng_);
    if (rules_.isChallenge()) {
        const ChallengeTuning& t = rules_.challenge;
        const float u = rng_.uniform01();
        const int score = t.respawnMinScore + static_cast<int>(u * static_cast<float>(t.respawnMaxScore - t.respawnMinScore));
        spawnBot(fairSpawnPoint(challengeRadius(score, t), false), nextId_++, name, kNoKey, score, t.respawnGuard);
    } else {
        spawnAi(randomFoodPoint(), nextId_++, name, kNoKey);
    }
    return balls_.back().key;
}

} // namespace sim
