// Contacts between balls, eating, and the AI's choice of heading: each ball's pass of a step.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/World.h"

namespace sim {
namespace {

constexpr double kPi = std::numbers::pi;
// What the pass starts from before it has seen anything.
constexpr float kNoSnakeGap = 1000.f;
constexpr float kNoBigFoodDistance = 500.f;
constexpr float kNoFoodDistance = 300.f;
constexpr float kBigFoodReach = 400.f;
constexpr float kFoodReach = 80.f;
constexpr int kWanderSteps = 79;

// A grid coordinate of a head that may be anywhere (even far off the arena): truncated toward
// zero, and any value that cannot have a neighbour on the grid folded to one far outside it.
int headCell(float v, float cellSize) {
    const float q = v / cellSize;
    if (!(q > -100.f && q < 100.f)) return -1000;
    return static_cast<int>(q);
}

bool onGrid(int c) { return c >= 0 && c < World::kCells; }

void setScaleFromLength(Ball& b) {
    const float s = static_cast<float>(0.3 + 0.02 * (b.length - 8));
    b.scale = s > Ball::kMaxScale ? Ball::kMaxScale : s;
}

void eat(Ball& b, int kind, float foodScore) {
    b.score = static_cast<int>(static_cast<float>(b.score) + static_cast<float>(b.growSpeed) * foodScore);
    int n = b.length - 8;
    while (static_cast<double>(b.score) >= 1.5 * n * n + 4.5 * n) {
        if (kind == 2) {
            // Big food grows by its score rounded up; at least once, so that a worthless big
            // food cannot hold the loop for ever.
            int grown = 0;
            for (int i = 0; static_cast<float>(i) < foodScore; ++i, ++grown) {
                ++b.length;
                setScaleFromLength(b);
            }
            if (grown == 0) {
                ++b.length;
                setScaleFromLength(b);
            }
        } else {
            ++b.length;
            setScaleFromLength(b);
        }
        n = b.length - 8;
    }
}

} // namespace

void World::syncBox(size_t i) {
    const Ball& b = balls_[i];
    b.box(boxes_.x0[i], boxes_.x1[i], boxes_.y0[i], boxes_.y1[i]);
    boxes_.x[i] = b.position.x;
    boxes_.y[i] = b.position.y;
    boxes_.radius[i] = b.scale * 32.f;
    boxes_.id[i] = b.id;
    boxes_.alive[i] = b.alive ? 1 : 0;
}

void World::retire(size_t index) {
    Ball& b = balls_[index];
    b.listed = false;
    b.alive = false;
    b.canMove = false;
    dirtyList_ = true;
    syncBox(index);
}

void World::bury(size_t victim, Death how, BallKey killer) {
    retire(victim);
    emit({.kind = EventKind::BallDied, .death = how, .ball = balls_[victim].key, .other = killer});
}

void World::pushBall(const Ball& b) {
    balls_.push_back(b);
    for (auto* column : {&boxes_.x0, &boxes_.x1, &boxes_.y0, &boxes_.y1, &boxes_.x, &boxes_.y, &boxes_.radius})
        column->push_back(0.f);
    boxes_.id.push_back(0);
    boxes_.alive.push_back(0);
    syncBox(balls_.size() - 1);
}

void World::rebuildBoxes() {
    const size_t n = balls_.size();
    for (auto* column : {&boxes_.x0, &boxes_.x1, &boxes_.y0, &boxes_.y1, &boxes_.x, &boxes_.y, &boxes_.radius})
        column->resize(n);
    boxes_.id.resize(n);
    boxes_.alive.resize(n);
    for (size_t i = 0; i < n; ++i) syncBox(i);
}

void World::contactsAndFood(size_t index) {
    const Ball& self = balls_[index];
    if (!self.alive) return;
    const kite::Vec2 head = self.position;
    const float r = self.scale * 32.f;
    const float eatRadius = r + 30.f;
    float nearestSnakeGap = kNoSnakeGap;
    kite::Vec2 nearestSnakePoint;
    float nearestSnakeRadius = r;
    float nearestBigFoodDistance = kNoBigFoodDistance;
    kite::Vec2 nearestBigFoodPoint;
    float nearestFoodDistance = kNoFoodDistance;
    kite::Vec2 nearestFoodPoint;

    if (!self.shielded) {
        // One ball of another snake whose box reaches the head: true when it touches, otherwise
        // it may be the nearest ball.
        auto touchesBall = [&](kite::Vec2 p, float otherRadius) {
            const float touch = otherRadius + r;
            // A ball clearly beyond both the touch and the nearest gap so far changes nothing:
            // squares decide that without a root. The margin keeps every case the root
            // decides (touching, or nearer) on the exact path.
            const kite::Vec2 v = head - p;
            const float squared = v.x * v.x + v.y * v.y;
            const float reach = std::max(touch, nearestSnakeGap + touch);
            if (squared > reach * reach * 1.0001f + 1.f) return false;
            const float d = head.distance(p);
            if (d <= touch) return true;
            // Gaps compared with gaps: the nearest ball is the one with the least room between.
            const float gap = d - touch;
            if (nearestSnakeGap > gap) {
                nearestSnakeGap = gap;
                nearestSnakePoint = p;
                nearestSnakeRadius = otherRadius;
            }
            return false;
        };
        // Coarse test: the head's circle against every place the other ball has been.
        auto inBox = [&](float minX, float maxX, float minY, float maxY) {
            const float ex = head.x - std::min(std::max(head.x, minX), maxX);
            const float ey = head.y - std::min(std::max(head.y, minY), maxY);
            return !(ex * ex + ey * ey > r * r);
        };

        // One branch-free sweep does the coarse test of every ball, then the passed ones are
        // looked at in list order; balls that join during the pass are not visited.
        const size_t count = balls_.size();
        const int ownId = self.id;
        nearScratch_.resize(count);
        uint8_t* near = nearScratch_.data();
        const float* x0 = boxes_.x0.data();
        const float* x1 = boxes_.x1.data();
        const float* y0 = boxes_.y0.data();
        const float* y1 = boxes_.y1.data();
        const int* ids = boxes_.id.data();
        const uint8_t* alive = boxes_.alive.data();
        for (size_t k = 0; k < count; ++k)
            near[k] = static_cast<uint8_t>(alive[k] & static_cast<uint8_t>(ids[k] != ownId) &
                                           static_cast<uint8_t>(inBox(x0[k], x1[k], y0[k], y1[k])));
        // The rest reads the flat columns afresh at every ball: a contact kills and appends.
        for (size_t k = 0; k < count; ++k) {
            if (!near[k] || !boxes_.alive[k]) continue;
            if (touchesBall({boxes_.x[k], boxes_.y[k]}, boxes_.radius[k]) && collide(index, k)) return;
        }
    }

    // Column by column from the left, each from the bottom up; ordinary food before big food.
    const int cx = headCell(head.x, rules_.cellSize);
    const int cy = headCell(head.y, rules_.cellSize);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const int x = cx + i;
            const int y = cy + j;
            if (!onGrid(x) || !onGrid(y)) continue;
            const size_t cell = static_cast<size_t>(x) * kCells + static_cast<size_t>(y);
            if (!cellFilled_[cell]) continue;
            if (cellFilled_[cell] & 1)
                eatCell(index, grid_[cell], true, x, y, eatRadius, nearestFoodDistance, nearestFoodPoint);
            if (cellFilled_[cell] & 2)
                eatCell(index, bigGrid_[cell], false, x, y, eatRadius, nearestBigFoodDistance, nearestBigFoodPoint);
        }
    }

    if (balls_[index].ai && !balls_[index].remote)
        steerAi(index, nearestSnakePoint, nearestBigFoodPoint, nearestSnakeGap, nearestBigFoodDistance,
                nearestSnakeRadius, nearestFoodPoint, nearestFoodDistance);
}

bool World::collide(size_t index, size_t other) {
    emit({.kind = EventKind::BallsTouched, .ball = balls_[index].key, .other = balls_[other].key});
    if (balls_[index].score < balls_[other].score) {
        killBall(index, other, Death::Contact);
        ++balls_[other].kills;
        return true;
    }
    // NOTE: a shielded ball cannot die by contact, whoever finds it. It can still kill: a ball of
    // lower score that runs into it dies (in that ball's pass). Its own pass finds nothing.
    if (balls_[other].shielded) return false;
    // Equal scores: the ball whose step found the contact survives.
    killBall(other, index, Death::Contact);
    ++balls_[index].kills;
    return false;
}

void World::killBall(size_t victim, size_t killer, Death how) {
    Ball& v = balls_[victim];
    const BallKey killerKey = how == Death::Edge ? kNoKey : balls_[killer].key;
    if (v.remote) {
        if (!v.listed) return;
        bury(victim, how, killerKey);
        addFood(2, v.position);
        return;
    }
    if (v.ai) {
        // NOTE: a ball that is no longer listed has been replaced already; a second death must
        // not spawn a tenth AI ball or drop a second big food.
        if (!v.listed) return;
        bury(victim, how, killerKey);
        // Copied: the new ball may move the list, and `v` with it.
        const kite::Vec2 remains = v.position;
        // The same id and name: the board shows the same nine names all match long.
        const float x = rng_.uniform01() * 6.f * 480.f;
        const float y = rng_.uniform01() * 6.f * 480.f;
        spawnAi({x, y}, v.id, v.nameIndex, v.key);
        addFood(2, remains);
        return;
    }
    emit({.kind = EventKind::BallDied, .death = how, .ball = v.key, .other = killerKey});
    stopAll(true);
    balls_[victim].alive = false;
    syncBox(victim);
    endMatch(false);
}

void World::eatCell(size_t index, std::vector<uint32_t>& cell, bool restock, int cx, int cy, float eatRadius,
                    float& nearest, kite::Vec2& nearestPoint) {
    const kite::Vec2 head = balls_[index].position;
    // Looks at one food: true when it is in reach, otherwise it may be the nearest so far.
    auto inReach = [&](uint32_t slot) {
        const kite::Vec2 at = food_[slot].position;
        const float d = head.distance(at);
        if (d < eatRadius) return true;
        if (d < nearest) {
            nearest = d;
            nearestPoint = at;
        }
        return false;
    };
    size_t i = 0;
    const size_t count = cell.size();
    while (i < count && !inReach(cell[i])) ++i;
    if (i == count) return;

    // From the first meal on, walk the list as it stood: eating erases from it.
    std::vector<uint32_t> foods;
    foods.swap(foodScratch_);
    foods.assign(cell.begin(), cell.end());
    auto eatOne = [&](uint32_t slot) {
        const Food f = food_[slot];
        if (rules_.isChallenge()) {
            Ball& b = balls_[index];
            b.score = static_cast<int>(static_cast<float>(b.score) + static_cast<float>(b.growSpeed) * f.score);
            resize(b);
        } else {
            eat(balls_[index], f.kind, f.score);
        }
        cell.erase(std::find(cell.begin(), cell.end(), slot));
        markCell(static_cast<size_t>(cx) * kCells + static_cast<size_t>(cy));
        // Keeps the arena stocked: a new ordinary food in some other cell.
        if (restock && f.kind == 1) addFood(3, {static_cast<float>(cx), static_cast<float>(cy)});
        emit({.kind = EventKind::FoodEaten, .ball = balls_[index].key, .food = f.key, .at = head});
        eatenFood_.push_back(food_[slot]);
        if (food_[slot].flying) flying_.erase(std::find(flying_.begin(), flying_.end(), slot));
        food_[slot].key = kNoKey;
        food_[slot].flying = false;
        freeFood_.push_back(slot);
    };
    eatOne(foods[i]);
    for (++i; i < foods.size(); ++i)
        if (inReach(foods[i])) eatOne(foods[i]);
    foods.clear();
    foods.swap(foodScratch_);
    syncBox(index);
}

void World::steerAi(size_t index, kite::Vec2 nearestSnakePoint, kite::Vec2 nearestFoodPoint, float nearestSnakeGap,
                    float nearestBigFoodDistance, float nearestSnakeRadius, kite::Vec2 nearestOrdinaryFoodPoint,
                    float nearestOrdinaryFoodDistance) {
    Ball& b = balls_[index];
    if (!b.alive) return;
    const kite::Vec2 head = b.position;
    const float r = b.scale * 32.f;
    const float left = head.x - 0.f;
    const float top = rules_.arenaSize - head.y;
    const float right = rules_.arenaSize - head.x;
    const float bottom = head.y - 0.f;
    const float m = std::min(std::min(std::min(left, right), top), bottom);
    const float edgeMargin = 4.f * r;
    const float dangerGap = r + nearestSnakeRadius + 10.f;

    // The nearer hazard first.
    if (nearestSnakeGap <= m) {
        if (nearestSnakeGap <= dangerGap) {
            steerToPoint(b, nearestSnakePoint, false);
            return;
        }
        if (m <= edgeMargin) {
            steerFromEdge(b, m, top, right, bottom);
            return;
        }
    } else {
        if (m <= edgeMargin) {
            steerFromEdge(b, m, top, right, bottom);
            return;
        }
        if (nearestSnakeGap <= dangerGap) {
            steerToPoint(b, nearestSnakePoint, false);
            return;
        }
    }

    if (nearestBigFoodDistance < kBigFoodReach) {
        steerToPoint(b, nearestFoodPoint, true);
        return;
    }
    if (nearestOrdinaryFoodDistance < kFoodReach) {
        steerToPoint(b, nearestOrdinaryFoodPoint, true);
        return;
    }

    // Wander: hold the heading, pick a new one every 80 wandering steps.
    int n = b.randomCount + 1;
    if (n > kWanderSteps) {
        n = 0;
        const float twiceQ = 2.f * rng_.uniform01();
        b.target = static_cast<float>(static_cast<double>(twiceQ) * kPi);
    }
    b.randomCount = n;
}

void World::steerFromEdge(Ball& b, float m, float top, float right, float bottom) {
    // Exact matches in this order decide a corner: top, right, bottom, else left.
    if (m == top) {
        b.target = 4.712389f;
    } else if (m == right) {
        b.target = 3.1415927f;
    } else if (m == bottom) {
        b.target = 1.5707964f;
    } else {
        b.target = 0.f;
    }
}

void World::steerToPoint(Ball& b, kite::Vec2 point, bool towards) {
    const kite::Vec2 v = towards ? point - b.position : b.position - point;
    if (v.x == 0.f && v.y == 0.f) {
        b.target = b.direction;
        return;
    }
    b.target = headingOf(v);
}

} // namespace sim
