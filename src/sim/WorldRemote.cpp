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
        queueRemoteActions(key, c);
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

void World::queueRemoteActions(BallKey key, const Command& c) {
    // Taken in the next step, so that what they do is among that step's events.
    if (c.spit || c.split || c.shield || c.grow || c.steer) remoteQueue_.push_back({key, c});
}

void World::applyRemoteActions() {
    for (const auto& [key, c] : remoteQueue_)
        for (size_t i = 0; i < balls_.size(); ++i)
            if (balls_[i].key == key && balls_[i].remote && balls_[i].listed && balls_[i].alive) {
                remoteActions(i, c);
                break;
            }
    remoteQueue_.clear();
}

void World::remoteActions(size_t index, const Command& c) {
    const BallKey key = balls_[index].key;
    const int id = balls_[index].id;
    // Along the steering of this command, else along the heading.
    kite::Vec2 aim = c.steer && c.direction != kite::Vec2() ? c.direction
                                                              : kite::Vec2(std::cos(balls_[index].target), std::sin(balls_[index].target));
    const float length = std::sqrt(aim.x * aim.x + aim.y * aim.y);
    aim = length > 1e-4f ? kite::Vec2(aim.x / length, aim.y / length) : kite::Vec2(0.f, 1.f);
    // The shield and the grow cover every ball of the person (its piece too); the room decides
    // how often a person may use them. NOTE: no item events: those speak of the host's items.
    for (Ball& b : balls_) {
        if (!b.remote || !b.listed || b.id != id) continue;
        if (c.shield) {
            b.shielded = true;
            b.shieldSteps = rules_.shieldSteps;
        }
        if (c.grow) b.growSpeed = 5;
        // The piece steers with the ball, and back to it once they may join again.
        if (b.key != key && c.steer) {
            const Ball& whole = balls_[index];
            const kite::Vec2 back = whole.position - b.position;
            b.target = steps_ >= b.mergeAt && back != kite::Vec2() ? headingOf(back) : whole.target;
        }
    }
    if (c.spit) spit(index, aim);
    if (c.split && rules_.isChallenge()) {
        // A whole ball with the score to pay splits once; the piece comes back to it later.
        Ball& b = balls_[index];
        if (b.score >= rules_.challenge.splitMinScore && !b.piece && b.mergeAt <= steps_) splitBot(index, aim);
    }
}

void World::remoteTick() {
    for (Ball& b : balls_) {
        if (!b.remote || b.shieldSteps <= 0) continue;
        if (--b.shieldSteps == 0) b.shielded = false;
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
