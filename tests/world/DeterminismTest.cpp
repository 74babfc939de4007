// A whole headless match world with a fixed seed, run for a few thousand frames, must end in
// exactly the recorded state.
//
// NOTE: the recorded hash pins the world's behaviour. A deliberate behaviour change (movement,
// eating, collisions, steering, spawning, the order of random draws) changes it: re-record it
// then, from the value this test prints, and say why in the change. An unexplained mismatch is
// a regression.
#include "WorldFixture.h"

#include <cinttypes>
#include <cmath>
#include <cstring>

using namespace worldtest;

namespace {

constexpr uint64_t kRecordedHash = 0x32f4477624f9a806ULL;
constexpr int kFrames = 3000;

class Fnv {
public:
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ULL;
    }
    void addInt(int32_t v) { add(&v, sizeof v); }
    void addFloat(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(&bits, sizeof bits);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ULL;
};

class DeterminismTest : public WorldTest {
protected:
    long seed() const override { return 20240611; }
};

} // namespace

TEST_F(DeterminismTest, FixedSeedWorldEndsInTheRecordedState) {
    // A heavy player hunts the AI snakes that are well inside the arena (kills, replacements
    // and big food all happen), and circles when there is none.
    player->setScore(5000);
    for (int frame = 0; frame < kFrames; ++frame) {
        SnakeSprite* prey = nullptr;
        float best = 1e9f;
        for (SnakeSprite* ai : aiSnakes()) {
            const kite::Vec2 p = ai->getSnakeHeadPoint();
            if (p.x < 300.f || p.x > 2580.f || p.y < 300.f || p.y > 2580.f) continue;
            const float d = p.distance(player->getSnakeHeadPoint());
            if (d < best) { best = d; prey = ai; }
        }
        if (prey) {
            const kite::Vec2 to = prey->getSnakeHeadPoint() - player->getSnakeHeadPoint();
            if (to.x != 0.f || to.y != 0.f) player->setTargetDirection(SpriteManager::headingOf(to));
        } else {
            player->setTargetDirection(std::fmod(static_cast<float>(frame) * 0.03f, 6.2831853f));
        }
        step();
    }

    Fnv hash;
    const auto& snakes = registry->getSnakeSprites();
    hash.addInt(static_cast<int32_t>(snakes.size()));
    for (const auto& s : snakes) {
        hash.addInt(s->getSnakeId());
        hash.addInt(s->getScore());
        hash.addInt(s->getLength());
        hash.addInt(s->getKillNum());
        hash.addInt(s->getIsAlive());
        hash.addFloat(s->getSnakeHeadPoint().x);
        hash.addFloat(s->getSnakeHeadPoint().y);
    }
    int food = 0;
    for (int x = 0; x < SpriteManager::kCells; ++x) {
        for (int y = 0; y < SpriteManager::kCells; ++y) {
            const int ordinary = static_cast<int>(registry->getFoodCell(x, y).size());
            const int big = static_cast<int>(registry->getBigFoodCell(x, y).size());
            hash.addInt(ordinary);
            hash.addInt(big);
            food += ordinary;
        }
    }
    hash.addFloat(map->getPositionX());
    hash.addFloat(map->getPositionY());

    // Sanity of the run itself, so that a frozen world cannot pass by accident.
    EXPECT_EQ(food, 400);
    int kills = 0;
    for (const auto& s : snakes) kills += s->getKillNum();
    EXPECT_GE(player->getKillNum(), 1);
    EXPECT_GE(kills, 2);
    EXPECT_TRUE(player->getIsAlive());
    EXPECT_EQ(static_cast<int>(aiSnakes().size()), 9);
    EXPECT_EQ(hash.value(), kRecordedHash) << "state hash 0x" << std::hex << hash.value()
                                           << " (re-record only for a deliberate behaviour change)";
}
