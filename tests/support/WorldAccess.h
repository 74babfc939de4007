#pragma once
// Test support: reaching into a match's world to set up a scene (a ball here, a score there),
// and a handle on one ball that finds it afresh on every use (the list moves as balls die).
#include <algorithm>
#include <vector>
#include "sim/World.h"

namespace sim {

class WorldAccess {
public:
    static std::vector<Ball>& balls(World& w) { return w.balls_; }
    // After a test changed balls: the world's flat copies follow.
    static void refresh(World& w) {
        w.rebuildBoxes();
        w.rebuildCells();
    }
    // mode 1: ordinary food anywhere; 2: big food at `at`; 3: ordinary food outside cell `at`.
    static const Food* addFood(World& w, int mode, kite::Vec2 at) {
        const int slot = w.addFood(mode, at);
        return slot < 0 ? nullptr : &w.food_[static_cast<size_t>(slot)];
    }
    // A food of the given kind (1 ordinary, 2 big) filed at a point.
    static const Food* addFoodAt(World& w, int kind, kite::Vec2 at) {
        const int slot = w.addFood(2, at);
        if (slot < 0) return nullptr;
        Food& f = w.food_[static_cast<size_t>(slot)];
        if (kind == 1) {
            const size_t cell = static_cast<size_t>(f.cellX) * World::kCells + static_cast<size_t>(f.cellY);
            auto& big = w.bigGrid_[cell];
            big.erase(std::find(big.begin(), big.end(), static_cast<uint32_t>(slot)));
            w.grid_[cell].push_back(static_cast<uint32_t>(slot));
            f.kind = 1;
            w.rebuildCells();
        }
        return &f;
    }
    static Food* food(World& w, FoodKey key) {
        for (Food& f : w.food_)
            if (f.key == key) return &f;
        return nullptr;
    }
    // Takes every food off the map.
    static void clearFood(World& w) {
        for (auto* grid : {&w.grid_, &w.bigGrid_})
            for (auto& cell : *grid) cell.clear();
        w.food_.clear();
        w.freeFood_.clear();
        w.flying_.clear();
        w.rebuildCells();
    }
    static void setStepsLeft(World& w, int steps) { w.stepsLeft_ = steps; }
    static void clearEvents(World& w) { w.events_.clear(); }
    static void setBornAt(World& w, BallKey key, uint64_t step) {
        for (Ball& b : w.balls_)
            if (b.key == key) b.bornAt = step;
    }
};

} // namespace sim

namespace worldtest {

// One ball of a world by its key; `handle->setScore(5)` reads like a call on the ball itself.
class BallHandle {
public:
    BallHandle() = default;
    BallHandle(sim::World* w, sim::BallKey k) : world(w), key(k) {}

    explicit operator bool() const { return world && find(); }
    BallHandle* operator->() { return this; }
    const BallHandle* operator->() const { return this; }

    sim::Ball& ball() const { return *find(); }
    sim::BallKey getKey() const { return key; }

    int getScore() const { return ball().score; }
    void setScore(int v) { edit([v](sim::Ball& b) { b.score = v; }); }
    int getLength() const { return ball().length; }
    // The length and the size it gives, as growing would leave them.
    void setLength(int n) {
        edit([n](sim::Ball& b) {
            b.length = n;
            const float s = static_cast<float>(0.3 + 0.02 * (n - 8));
            b.scale = s > sim::Ball::kMaxScale ? sim::Ball::kMaxScale : s;
        });
    }
    int getKillNum() const { return ball().kills; }
    void setKillNum(int v) { edit([v](sim::Ball& b) { b.kills = v; }); }
    int getNameIndex() const { return ball().nameIndex; }
    int getSnakeId() const { return ball().id; }
    bool getIsAlive() const { return ball().alive; }
    bool getIsCanMove() const { return ball().canMove; }
    bool getIsAI() const { return ball().ai; }
    bool getIsShielded() const { return ball().shielded; }
    float getSpeedRate() const { return ball().speedRate; }
    int getGrowSpeed() const { return ball().growSpeed; }
    void setGrowUp(bool on) { edit([on](sim::Ball& b) { b.growSpeed = on ? 5 : 1; }); }
    float getSnakeScale() const { return ball().scale; }
    float getTargetDirection() const { return ball().target; }
    void setTargetDirection(float v) { edit([v](sim::Ball& b) { b.target = v; }); }
    float getSnakeDirection() const { return ball().direction; }
    void setSnakeDirection(float v) { edit([v](sim::Ball& b) { b.direction = v; }); }
    kite::Vec2 getSnakeHeadPoint() const { return ball().position; }
    // Puts the ball there as if it had spawned there: its visited bounds are that point alone.
    void spawnAt(kite::Vec2 p) {
        edit([p](sim::Ball& b) {
            b.position = p;
            b.minX = b.maxX = p.x;
            b.minY = b.maxY = p.y;
        });
    }
    // Puts the ball there (its visited bounds grow to take it in).
    void place(kite::Vec2 p) {
        edit([p](sim::Ball& b) {
            b.position = p;
            b.minX = std::min(b.minX, p.x);
            b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y);
            b.maxY = std::max(b.maxY, p.y);
        });
    }

private:
    sim::Ball* find() const {
        for (sim::Ball& b : sim::WorldAccess::balls(*world))
            if (b.key == key) return &b;
        return nullptr;
    }
    template <class Edit>
    void edit(Edit e) {
        e(ball());
        sim::WorldAccess::refresh(*world);
    }

    sim::World* world = nullptr;
    sim::BallKey key = sim::kNoKey;
};

// The balls of the player after its own: the split-offs.
inline std::vector<BallHandle> splitBalls(sim::World& w) {
    std::vector<BallHandle> out;
    for (const sim::Ball& b : w.balls())
        if (!b.ai && !b.leader) out.emplace_back(&w, b.key);
    return out;
}

inline std::vector<BallHandle> aiBalls(sim::World& w) {
    std::vector<BallHandle> out;
    for (const sim::Ball& b : w.balls())
        if (b.ai) out.emplace_back(&w, b.key);
    return out;
}

} // namespace worldtest
