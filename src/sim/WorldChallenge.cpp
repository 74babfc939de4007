// Challenge on the same world: a fair start, size that follows the score, contacts won by the
// ball that covers the other's centre, bigger balls slower, and bots that hunt, flee, contest
// big food and graze, each with skills of its own.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/ChallengeFormulas.h"
#include "sim/World.h"

namespace sim {
namespace {

constexpr float kBoostFactor = 2.f;
constexpr float kBoostChargeSteps = 12.f;
constexpr float kPi = std::numbers::pi_v<float>;
// Big food is worth a detour from this far; grazing looks this far.
constexpr float kContestReach = 460.f;
constexpr float kGrazeReach = 260.f;
constexpr int kSpawnTries = 40;

kite::Vec2 unit(kite::Vec2 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 1e-4f ? kite::Vec2(v.x / l, v.y / l) : kite::Vec2(0.f, 0.f);
}

} // namespace

void World::resize(Ball& b) const { b.scale = challengeScale(b.score, rules_.challenge); }

void World::setUpChallenge() {
    const ChallengeTuning& t = rules_.challenge;
    // The player's ball is first on the list: its place is chosen after the bots' so that no
    // bigger ball starts near it.
    Ball p;
    p.key = nextBallKey_++;
    p.id = nextId_++;
    p.ai = false;
    p.leader = true;
    p.skin = playerSkin_;
    p.nameIndex = playerName_;
    p.score = rules_.playerScore;
    resize(p);
    pushBall(p);
    std::vector<kite::Vec2> spots;
    std::vector<int> scores;
    for (int i = 0; i < rules_.aiBalls; ++i) {
        const float u = rng_.uniform01();
        // More small bots than big ones.
        scores.push_back(t.botMinScore + static_cast<int>(u * u * static_cast<float>(t.botMaxScore - t.botMinScore)));
        spots.push_back({60.f + rng_.uniform01() * (rules_.arenaSize - 120.f),
                         60.f + rng_.uniform01() * (rules_.arenaSize - 120.f)});
    }
    // The player's spot: the first random one with no bigger bot within the clearance.
    const float half = rules_.arenaSize * 0.5f;
    // The roomiest of a few random spots (bigger bots still too near are moved away below).
    kite::Vec2 at{half, half};
    float bestRoom = -1.f;
    const float margin = 400.f;
    for (int tries = 0; tries < kSpawnTries && bestRoom < t.spawnClearance; ++tries) {
        const kite::Vec2 c{margin + rng_.uniform01() * (rules_.arenaSize - 2.f * margin),
                           margin + rng_.uniform01() * (rules_.arenaSize - 2.f * margin)};
        float room = 1e9f;
        for (size_t i = 0; i < spots.size(); ++i)
            if (scores[i] > p.score) room = std::min(room, c.distance(spots[i]));
        if (room > bestRoom) {
            bestRoom = room;
            at = c;
        }
    }
    Ball& player = balls_.front();
    player.position = at;
    player.minX = player.maxX = at.x;
    player.minY = player.maxY = at.y;
    player.guard = t.spawnGuard;
    player.guardFading = true;
    // Facing the middle: a player who does nothing does not run into the edge.
    const kite::Vec2 toMiddle{half - at.x, half - at.y};
    player.direction = player.target = (toMiddle.x == 0.f && toMiddle.y == 0.f) ? Ball::kDown : headingOf(toMiddle);
    scroll_ = {512.f - at.x, 288.f - at.y};
    syncBox(0);
    emit({.kind = EventKind::BallSpawned, .ball = player.key});
    for (int i = 0; i < rules_.aiBalls; ++i) {
        kite::Vec2 spot = spots[static_cast<size_t>(i)];
        // A bigger bot that would start near the player goes elsewhere.
        if (scores[static_cast<size_t>(i)] > p.score && spot.distance(at) < t.spawnClearance)
            spot = fairSpawnPoint(challengeRadius(scores[static_cast<size_t>(i)], t), true);
        spawnBot(spot, nextId_++, -1, kNoKey, scores[static_cast<size_t>(i)], 0.f);
    }
}

kite::Vec2 World::fairSpawnPoint(float radius, bool awayFromPlayer) {
    const ChallengeTuning& t = rules_.challenge;
    const float margin = 80.f + radius;
    kite::Vec2 best{rules_.arenaSize * 0.5f, rules_.arenaSize * 0.5f};
    float bestRoom = -1.f;
    for (int tries = 0; tries < kSpawnTries; ++tries) {
        const kite::Vec2 c{margin + rng_.uniform01() * (rules_.arenaSize - 2.f * margin),
                           margin + rng_.uniform01() * (rules_.arenaSize - 2.f * margin)};
        // The room is the gap to the nearest ball that could eat a newcomer (and the player).
        float room = 1e9f;
        for (const Ball& b : balls_) {
            if (!b.alive || !b.listed) continue;
            const bool matters = b.radius() > radius || (awayFromPlayer && !b.ai);
            if (matters) room = std::min(room, c.distance(b.position) - b.radius());
        }
        if (room > t.spawnClearance) return c;
        if (room > bestRoom) {
            bestRoom = room;
            best = c;
        }
    }
    return best;
}

void World::spawnBot(kite::Vec2 at, int id, int name, BallKey replaces, int score, float guard) {
    Ball b;
    b.skin = drawSkin();
    b.key = nextBallKey_++;
    b.ai = true;
    b.nameIndex = name >= 0 ? name : names_.draw(rng_);
    b.id = id;
    b.score = score;
    b.position = at;
    b.minX = b.maxX = at.x;
    b.minY = b.maxY = at.y;
    b.guard = guard;
    b.bornAt = steps_;
    b.guardFading = guard > 0.f;
    // Skills: quick or slow to react, sharp or loose aim, brave or timid.
    b.reaction = 5 + static_cast<int>(rng_.uniform01() * 16.f);
    b.aim = 0.15f + 0.85f * rng_.uniform01();
    b.courage = 0.2f + 0.8f * rng_.uniform01();
    b.direction = b.target = 2.f * kPi * rng_.uniform01();
    b.thinkIn = 1 + static_cast<int>(rng_.uniform01() * static_cast<float>(b.reaction));
    resize(b);
    pushBall(b);
    emit({.kind = EventKind::BallSpawned, .ball = b.key, .other = replaces});
}

bool World::isNewcomer(const Ball& o) const {
    const ChallengeTuning& t = rules_.challenge;
    // Bots there from the start are fair game at once.
    if (o.ai && o.bornAt == 0) return false;
    const float age = static_cast<float>(steps_ - o.bornAt) * rules_.stepSeconds;
    return age < (o.ai ? t.botNewcomerSeconds : t.newcomerSeconds);
}

void World::startBotBoost(Ball& b, float seconds, Sprint kind) {
    // The opening dash of a fresh bot and a dodge are short enough for any score to pay; a
    // dodge out of a newcomer's way does not wait for the bot's breath.
    if (kind == Sprint::Ordinary && b.score < rules_.challenge.boostMinScore) return;
    if (kind != Sprint::Dodge && steps_ < b.boostReadyAt) return;
    // A bot gets its breath back before the next sprint: the timid ones take longer.
    const float rest = seconds + rules_.challenge.boostRest * (1.5f - b.courage);
    b.boostReadyAt = steps_ + static_cast<uint64_t>(rest / rules_.stepSeconds);
    if (b.speedRate != kBoostFactor) emit({.kind = EventKind::BoostStarted, .ball = b.key});
    b.speedRate = kBoostFactor;
    b.boostLeft = std::max(b.boostLeft, seconds);
}

void World::splitBot(size_t index, kite::Vec2 towards) {
    const ChallengeTuning& t = rules_.challenge;
    Ball piece = balls_[index];
    Ball& b = balls_[index];
    piece.key = nextBallKey_++;
    piece.piece = true;
    piece.kills = 0;
    piece.score = b.score / 2;
    b.score -= piece.score;
    resize(b);
    resize(piece);
    const uint64_t merge = steps_ + static_cast<uint64_t>(t.mergeSeconds / rules_.stepSeconds);
    b.mergeAt = piece.mergeAt = merge;
    b.boostReadyAt = steps_ + static_cast<uint64_t>(t.boostRest / rules_.stepSeconds);
    syncBox(index);
    // The piece is thrown ahead at a sprint.
    piece.position = b.position + towards * (b.radius() + piece.radius());
    piece.position.x = std::clamp(piece.position.x, 0.f, rules_.arenaSize);
    piece.position.y = std::clamp(piece.position.y, 0.f, rules_.arenaSize);
    piece.minX = piece.maxX = piece.position.x;
    piece.minY = piece.maxY = piece.position.y;
    piece.direction = piece.target = headingOf(towards);
    piece.speedRate = kBoostFactor;
    piece.boostLeft = 0.6f;
    piece.boostCounter = 0.f;
    piece.thinkIn = piece.reaction;
    piece.fromStart = false;
    pushBall(piece);
    emit({.kind = EventKind::BallSpawned, .ball = piece.key});
    emit({.kind = EventKind::BoostStarted, .ball = piece.key});
}

bool World::mergeWith(size_t index, size_t other) {
    Ball& a = balls_[index];
    Ball& o = balls_[other];
    // Only a piece joins, once both halves' time has come (a bot that replaced a dead half
    // takes its piece back at once).
    if (!o.ai || !(a.piece || o.piece) || steps_ < a.mergeAt || steps_ < o.mergeAt) return false;
    if (a.position.distance(o.position) > std::max(a.radius(), o.radius())) return false;
    // The piece goes back into the bot (or the smaller into the bigger, for two pieces).
    const bool intoOther = a.piece && (!o.piece || o.score >= a.score);
    Ball& keep = intoOther ? o : a;
    Ball& gone = intoOther ? a : o;
    keep.score += gone.score;
    keep.kills += gone.kills;
    keep.mergeAt = 0;
    resize(keep);
    retire(intoOther ? index : other);
    syncBox(intoOther ? other : index);
    emit({.kind = EventKind::BallsMerged, .ball = gone.key, .other = keep.key});
    return intoOther;
}

void World::challengeMove(size_t index) {
    const ChallengeTuning& t = rules_.challenge;
    const float dt = rules_.stepSeconds;
    {
        Ball& b = balls_[index];
        if (!b.canMove || !b.alive) return;
        turn(b);
        if (b.guard > 0.f) b.guard = std::max(0.f, b.guard - dt);
        // Big balls lose a little every second: nobody stays on top by eating alone.
        if (steps_ % 60 == 0 && b.score > t.decayFloor) {
            b.score -= static_cast<int>(static_cast<float>(b.score - t.decayFloor) * t.decayPerSecond);
            resize(b);
        }
        b.speedScale = challengeSpeed(b.radius(), t);
        b.stepVector = kite::Vec2(std::cos(b.direction), std::sin(b.direction)) * (b.speedScale * Ball::kStepLength);
        if (b.speedRate == kBoostFactor) {
            b.stepVector = b.stepVector * kBoostFactor;
            b.boostCounter += 1.f;
            if (b.boostCounter > kBoostChargeSteps) {
                b.boostCounter = 0.f;
                const int charge = challengeBoostCharge(b.score, t);
                if (b.score <= charge) {
                    b.score = 0;
                    b.speedRate = 1.f;
                } else {
                    b.score -= charge;
                }
                resize(b);
            }
            if (b.ai) {
                b.boostLeft -= dt;
                if (b.boostLeft <= 0.f) {
                    b.boostLeft = 0.f;
                    b.speedRate = 1.f;
                }
            }
        }
        b.position = b.position + b.stepVector;
        {
            // The arena's edge is a wall here: a ball slides along it, so a chase can corner a
            // ball but nobody is lost to the edge. Half a ball may pass it, so that no corner
            // keeps a small ball out of a bigger one's reach.
            const float r = 0.5f * b.radius();
            b.position.x = std::clamp(b.position.x, r, rules_.arenaSize - r);
            b.position.y = std::clamp(b.position.y, r, rules_.arenaSize - r);
        }
        b.minX = std::min(b.minX, b.position.x);
        b.maxX = std::max(b.maxX, b.position.x);
        b.minY = std::min(b.minY, b.position.y);
        b.maxY = std::max(b.maxY, b.position.y);
    }
    syncBox(index);
    {
        // A guard fades only where no bigger ball covers the ball: it never ends inside one.
        Ball& b = balls_[index];
        if (b.guard == 0.f && b.guardFading) {
            b.guardFading = false;
            for (const Ball& o : balls_) {
                if (&o == &b || !o.alive || !o.listed || o.id == b.id) continue;
                if (challengeEats(o.position, o.radius(), b.position, b.radius() * 0.5f, t)) {
                    b.guard = dt;
                    b.guardFading = true;
                    break;
                }
            }
        }
    }
    challengePass(index);
    const Ball& b = balls_[index];
    if (b.leader && b.alive) scroll_ = {512.f - b.position.x, 288.f - b.position.y};
}

void World::challengePass(size_t index) {
    if (!balls_[index].alive) return;
    const ChallengeTuning& t = rules_.challenge;
    // Balls that join during the pass (replacements) are not visited.
    const size_t count = balls_.size();
    for (size_t k = 0; k < count; ++k) {
        if (k == index) continue;
        const Ball& self = balls_[index];
        const Ball& other = balls_[k];
        if (!other.alive || !other.listed) continue;
        if (other.id == self.id) {
            if (self.ai && mergeWith(index, k)) return;
            continue;
        }
        if (!other.guarded() && challengeEats(self.position, self.radius(), other.position, other.radius(), t)) {
            challengeKill(k, index);
            continue;
        }
        if (!self.guarded() && challengeEats(other.position, other.radius(), self.position, self.radius(), t)) {
            challengeKill(index, k);
            return;
        }
    }
    challengeFood(index);
    Ball& b = balls_[index];
    if (b.ai && !b.remote && b.alive && --b.thinkIn <= 0) think(index);
}

void World::challengeFood(size_t index) {
    const Ball& b = balls_[index];
    const float eatRadius = b.radius() + 6.f;
    const float cell = rules_.cellSize;
    const int x0 = std::max(0, static_cast<int>(std::floor((b.position.x - eatRadius) / cell)));
    const int x1 = std::min(kCells - 1, static_cast<int>(std::floor((b.position.x + eatRadius) / cell)));
    const int y0 = std::max(0, static_cast<int>(std::floor((b.position.y - eatRadius) / cell)));
    const int y1 = std::min(kCells - 1, static_cast<int>(std::floor((b.position.y + eatRadius) / cell)));
    float nearest = 0.f;   // the nearest food is of no use here: bots look on their own
    kite::Vec2 nearestPoint;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const size_t c = static_cast<size_t>(x) * kCells + static_cast<size_t>(y);
            if (!grid_[c].empty()) eatCell(index, grid_[c], true, x, y, eatRadius, nearest, nearestPoint);
            if (!bigGrid_[c].empty()) eatCell(index, bigGrid_[c], false, x, y, eatRadius, nearest, nearestPoint);
        }
    }
}

void World::challengeKill(size_t victim, size_t killer) {
    const ChallengeTuning& t = rules_.challenge;
    emit({.kind = EventKind::BallsTouched, .ball = balls_[killer].key, .other = balls_[victim].key});
    {
        Ball& k = balls_[killer];
        k.score += static_cast<int>(static_cast<float>(balls_[victim].score) * t.eatGain);
        resize(k);
        syncBox(killer);
        // The player's split-offs hunt for the player.
        if (k.ai) {
            ++k.kills;
        } else {
            ++balls_.front().kills;
        }
    }
    Ball& v = balls_[victim];
    const BallKey killerKey = balls_[killer].key;
    if (v.remote) {
        if (!v.listed) return;
        bury(victim, Death::Contact, killerKey);
        return;
    }
    if (v.ai && v.piece) {
        // A split-off piece is not a bot of its own: nobody takes its place.
        bury(victim, Death::Contact, killerKey);
        return;
    }
    if (v.ai) {
        if (!v.listed) return;
        bury(victim, Death::Contact, killerKey);
        const float u = rng_.uniform01();
        const int score = t.respawnMinScore + static_cast<int>(u * static_cast<float>(t.respawnMaxScore - t.respawnMinScore));
        const kite::Vec2 at = fairSpawnPoint(challengeRadius(score, t), true);
        spawnBot(at, v.id, v.nameIndex, v.key, score, t.respawnGuard);
        return;
    }
    if (!v.leader) {
        // A split-off is lost; the match goes on while the player's own ball lives.
        bury(victim, Death::Contact, killerKey);
        return;
    }
    emit({.kind = EventKind::BallDied, .death = Death::Contact, .ball = v.key, .other = killerKey});
    stopAll(true);
    balls_[victim].alive = false;
    syncBox(victim);
    endMatch(false);
}

void World::think(size_t index) {
    const ChallengeTuning& t = rules_.challenge;
    Ball& b = balls_[index];
    b.thinkIn = b.reaction + static_cast<int>(rng_.uniform01() * 4.f);
    // A fresh bot dashes off on its first look around: it gets going (and out of a crowd).
    if (b.boostReadyAt == 0 && b.speedRate != kBoostFactor) startBotBoost(b, 0.4f, Sprint::Opening);
    const kite::Vec2 at = b.position;
    const float r = b.radius();
    const float sight = t.sight + r;

    // What is near: the most pressing threat and the best quarry.
    const Ball* threat = nullptr;
    float threatGap = 1e9f;
    const Ball* quarry = nullptr;
    float quarryValue = 0.f;
    float quarryGap = 1e9f;
    // The nearest newcomer of the player's this bot could eat: it steps out of its way.
    const Ball* newcomer = nullptr;
    float newcomerGap = t.giveWayReach;
    for (const Ball& o : balls_) {
        if (&o == &b || !o.alive || !o.listed || o.id == b.id) continue;
        const float d = at.distance(o.position);
        if (d > sight + o.radius()) continue;
        const float gap = d - o.radius() - r;
        // A newcomer player it could eat now or after a meal is kept in mind even behind it.
        if (!o.ai && r * t.eatRatio > o.radius() && isNewcomer(o)) {
            if (gap < newcomerGap) {
                newcomerGap = gap;
                newcomer = &o;
            }
            continue;
        }
        // A bot sees what is ahead and to its sides, not what is behind it (near ones it feels).
        const kite::Vec2 ahead{std::cos(b.direction), std::sin(b.direction)};
        const kite::Vec2 to = unit(o.position - at);
        if (gap > 2.f * r + 40.f && ahead.x * to.x + ahead.y * to.y < t.sightCone) continue;
        if (o.radius() >= r * t.eatRatio) {
            // A threat is nearer the faster it closes in.
            const kite::Vec2 toMe = unit(at - o.position);
            const float closing = o.stepVector.x * toMe.x + o.stepVector.y * toMe.y;
            const float urgency = gap - 25.f * std::max(0.f, closing);
            if (urgency < threatGap) {
                threatGap = urgency;
                threat = &o;
            }
        } else if (r >= o.radius() * t.eatRatio && !o.guarded() && !(o.key == b.ignored && steps_ < b.ignoreUntil) &&
                   static_cast<float>(o.score) >= t.worthShare * static_cast<float>(b.score) && !isNewcomer(o)) {
            // Worth: its score, less for far ones.
            const float value = static_cast<float>(o.score + 20) / (80.f + std::max(gap, 0.f));
            if (value > quarryValue) {
                quarryValue = value;
                quarry = &o;
                quarryGap = gap;
            }
        }
    }

    kite::Vec2 heading;
    BotIntent intent = BotIntent::Wander;
    BallKey chased = kNoKey;
    // A split bot's halves head for each other once they may join, unless something threatens.
    const Ball* half = nullptr;
    if (b.mergeAt != 0 && steps_ >= b.mergeAt) {
        for (const Ball& o : balls_)
            if (&o != &b && o.alive && o.listed && o.ai && o.id == b.id) half = &o;
    }
    // Running along a wall beats running into it.
    const auto alongWalls = [&](kite::Vec2& h) {
        const float wall = r + 140.f;
        if (at.x < wall) h.x = std::max(h.x, 0.6f);
        if (at.x > rules_.arenaSize - wall) h.x = std::min(h.x, -0.6f);
        if (at.y < wall) h.y = std::max(h.y, 0.6f);
        if (at.y > rules_.arenaSize - wall) h.y = std::min(h.y, -0.6f);
    };
    const float fleeRange = (140.f + 1.2f * (threat ? threat->radius() : 0.f)) * (1.5f - b.courage);
    const float huntRange = sight * (0.7f + 0.3f * b.courage);
    if (threat && threatGap < fleeRange && !b.guarded()) {
        intent = BotIntent::Flee;
        heading = unit(at - threat->position);
        // Not through a newcomer on the way out.
        if (newcomer) {
            const float push = 2.f * (1.f - newcomerGap / t.giveWayReach);
            heading = unit(heading + unit(at - newcomer->position) * push);
            if (newcomerGap < 0.5f * t.giveWayReach && b.speedRate != kBoostFactor)
                startBotBoost(b, 0.5f, Sprint::Dodge);
        }
        alongWalls(heading);
        if (threatGap < 60.f + 0.6f * threat->radius()) startBotBoost(b, 0.5f + 0.5f * b.courage);
    } else if (newcomer) {
        // Fair play: out of the newcomer's path, sideways rather than straight away, at a
        // sprint when it is almost on top of this bot.
        intent = BotIntent::GiveWay;
        const kite::Vec2 away = unit(at - newcomer->position);
        const kite::Vec2 path = unit(newcomer->stepVector);
        kite::Vec2 side = away - path * (away.x * path.x + away.y * path.y);
        if (side.x * side.x + side.y * side.y < 0.01f) side = {-path.y, path.x};
        heading = unit(unit(side) + away * 0.5f);
        alongWalls(heading);
        if (newcomerGap < 0.5f * t.giveWayReach && b.speedRate != kBoostFactor)
            startBotBoost(b, 0.5f, Sprint::Dodge);
        // Keeps an eye on it.
        b.thinkIn = std::min(b.thinkIn, 6);
    } else if (half) {
        intent = BotIntent::Graze;
        heading = unit(half->position - at);
    } else if (quarry && quarryGap < huntRange) {
        intent = BotIntent::Hunt;
        chased = quarry->key;
        if (b.quarry != chased) b.chaseSince = steps_;
        // A chase that goes on too long is given up for a while: the brave keep at it longer.
        const float chaseSeconds = static_cast<float>(steps_ - b.chaseSince) * rules_.stepSeconds;
        if (chaseSeconds > t.chaseSeconds * (0.5f + b.courage)) {
            b.ignored = chased;
            b.ignoreUntil = steps_ + static_cast<uint64_t>(t.ignoreSeconds / rules_.stepSeconds);
        }
        // Cutting it off: aim where it will be when reached, as far as this bot's aim goes.
        const float mySpeed = std::max(0.5f, b.speedScale * Ball::kStepLength * (b.speedRate == kBoostFactor ? 2.f : 1.f));
        const float steps = at.distance(quarry->position) / mySpeed;
        const kite::Vec2 lead = quarry->position + quarry->stepVector * (std::min(steps, 90.f) * b.aim);
        heading = unit(lead - at);
        // Half of this bot still eats it, and it is close: throw half at it.
        const bool halfEats = challengeRadius(b.score / 2, t) >= quarry->radius() * t.eatRatio * 1.05f;
        const bool whole = !b.piece && b.mergeAt <= steps_;
        if (whole && halfEats && quarryGap < t.splitReach * (0.5f + b.courage) && steps_ >= b.boostReadyAt) {
            splitBot(index, unit(lead - at));
            return;
        }
        if (quarryGap < 110.f + 120.f * b.courage && b.score > 2 * t.boostMinScore) startBotBoost(b, 0.4f + 0.8f * b.courage);
    } else {
        // Big food worth a detour, else the nearest food, else roam.
        const float cell = rules_.cellSize;
        auto nearestIn = [&](const std::vector<std::vector<uint32_t>>& grid, float reach, kite::Vec2& out) {
            const int cx = static_cast<int>(at.x / cell);
            const int cy = static_cast<int>(at.y / cell);
            const int span = static_cast<int>(std::ceil(reach / cell));
            float best = reach;
            bool found = false;
            for (int x = std::max(0, cx - span); x <= std::min(kCells - 1, cx + span); ++x) {
                for (int y = std::max(0, cy - span); y <= std::min(kCells - 1, cy + span); ++y) {
                    for (uint32_t slot : grid[static_cast<size_t>(x) * kCells + static_cast<size_t>(y)]) {
                        const float d = at.distance(food_[slot].position);
                        if (d < best) {
                            best = d;
                            out = food_[slot].position;
                            found = true;
                        }
                    }
                }
            }
            return found;
        };
        kite::Vec2 goal;
        if (nearestIn(bigGrid_, kContestReach, goal)) {
            intent = BotIntent::Contest;
            heading = unit(goal - at);
            // Racing another ball to it.
            if (at.distance(goal) > 150.f && b.score > 3 * t.boostMinScore && rng_.uniform01() < 0.25f)
                startBotBoost(b, 0.5f);
        } else if (nearestIn(grid_, kGrazeReach, goal)) {
            intent = BotIntent::Graze;
            heading = unit(goal - at);
            // A dash to food that is far off now and then.
            if (at.distance(goal) > 120.f && rng_.uniform01() < 0.06f) startBotBoost(b, 0.4f);
        } else {
            intent = BotIntent::Wander;
            // Nothing to eat in sight: a sprint to somewhere else now and then.
            if (rng_.uniform01() < 0.15f) startBotBoost(b, 0.6f);
            if (b.intent != static_cast<uint8_t>(BotIntent::Wander) || rng_.uniform01() < 0.05f) {
                const float a = 2.f * kPi * rng_.uniform01();
                heading = {std::cos(a), std::sin(a)};
            } else {
                heading = {std::cos(b.target), std::sin(b.target)};
            }
        }
    }
    // Away from the walls, unless fleeing along them or chasing into them.
    if (intent != BotIntent::Flee && intent != BotIntent::Hunt && intent != BotIntent::GiveWay) {
        const kite::Vec2 ahead = at + heading * (r + 120.f);
        const float m = r + 30.f;
        if (ahead.x < m || ahead.x > rules_.arenaSize - m || ahead.y < m || ahead.y > rules_.arenaSize - m) {
            const float half = rules_.arenaSize * 0.5f;
            heading = unit(heading + unit(kite::Vec2(half - at.x, half - at.y)) * 1.5f);
        }
    }
    // A loose aim wobbles.
    const float wobble = (1.f - b.aim) * 0.5f * rng_.uniformSigned();
    if (heading.x != 0.f || heading.y != 0.f) {
        float h = headingOf(heading) + wobble;
        if (h < 0.f) h += 2.f * kPi;
        if (h >= 2.f * kPi) h -= 2.f * kPi;
        b.target = h;
    }
    b.intent = static_cast<uint8_t>(intent);
    b.quarry = chased;
}

} // namespace sim
