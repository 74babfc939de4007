#include "world/SpriteManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <new>

#include "app/SceneManager.h"
#include "app/SoundManager.h"
#include "app/UIUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "profile/DataManager.h"
#include "world/SnakeMap.h"

SpriteManager* SpriteManager::spriteManager = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSeedFood = 400;
constexpr int kAiSnakes = 9;
constexpr int kPlayerZ = 100;
constexpr int kAiZ = 3;
const kite::Vec2 kPlayerSpawn{1696.f, 1472.f};
const kite::Vec2 kMapAtSpawn{-1184.f, -1184.f};
const char* const kLogTag = "SpriteManager";

// What doAi starts from before it has seen anything.
constexpr float kNoSnakeGap = 1000.f;
constexpr float kNoBigFoodDistance = 500.f;
constexpr float kNoFoodDistance = 300.f;
constexpr float kBigFoodReach = 400.f;
constexpr float kFoodReach = 80.f;
constexpr int kWanderFrames = 79;

int drawSkin() {
    const int skin = static_cast<int>(16.f * kite::random::uniform01()) + 1;
    return std::min(skin, 16);
}

int drawScore() { return static_cast<int>(1000.f * kite::random::uniform01()); }

// A grid coordinate of a head that may be anywhere (even far off the arena): truncated toward
// zero, and any value that cannot have a neighbour on the grid folded to one far outside it.
int headCell(float v) {
    const float q = v / SnakeMap::kCellSize;
    if (!(q > -100.f && q < 100.f)) return -1000;
    return static_cast<int>(q);
}

bool onGrid(int c) { return c >= 0 && c < SpriteManager::kCells; }

// Hands a member scratch vector to a pass and takes it back afterwards, so that the passes
// reuse one allocation; a nested pass (which never happens today) would simply get its own.
template <class T>
class ScratchLease {
public:
    explicit ScratchLease(std::vector<T>& home) : home_(home) { list_.swap(home_); }
    ~ScratchLease() {
        list_.clear();
        if (home_.capacity() < list_.capacity()) list_.swap(home_);
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    std::vector<T>& get() { return list_; }

private:
    std::vector<T>& home_;
    std::vector<T> list_;
};

} // namespace

SpriteManager* SpriteManager::getInstance() {
    if (!spriteManager) spriteManager = new (std::nothrow) SpriteManager();
    return spriteManager;
}

void SpriteManager::clearAllData() {
    for (auto& column : foodSpriteGrid)
        for (FoodList& cell : column) cell.clear();
    for (auto& column : bigFoodSpriteGrid)
        for (FoodList& cell : column) cell.clear();
    for (const kite::RefPtr<SnakeSprite>& s : snakeSprites)
        if (s) s->setRegistryIndex(-1);
    snakeSprites.clear();
    snakeBoxes.clear();
    playerSnake = nullptr;
    snakeMap = nullptr;
    nextSnakeId = 0;
}

void SpriteManager::initMap(SnakeMap* map) {
    setSnakeMap(map);
    initFoodSprite();
    initPlayerSnake();
    initAISnake();
}

kite::SpriteBatchNode* SpriteManager::getFoodBatchNode() const {
    return snakeMap ? snakeMap->getFoodBatchNode() : nullptr;
}

void SpriteManager::initFoodSprite() {
    for (int i = 0; i < kSeedFood; ++i) addFoodSprite(1, {0.f, 0.f});
}

SnakeSprite* SpriteManager::initPlayerSnake() {
    if (!snakeMap) return nullptr;
    DataManager* profile = DataManager::getInstance();
    SnakeSprite* snake = SnakeSprite::createSnakeSprite(kPlayerSpawn, profile->getNowUseSkinIndex());
    if (!snake) return nullptr;
    playerSnake = snake;
    snake->setSnakeMap(snakeMap);
    snake->setSnakeId(nextSnakeId++);
    snake->setIsAI(false);
    snake->setScore(50);
    snake->setNameIndex(profile->getNameIndex());
    snakeMap->addChild(snake, kPlayerZ);
    snakeMap->setPlayer(snake);
    // Puts the player's ball at the centre of the 1024 x 576 screen.
    snakeMap->setPosition(kMapAtSpawn);
    listSnake(snake);
    return snake;
}

void SpriteManager::initAISnake() {
    for (int i = 0; i < kAiSnakes; ++i) addSnakeSprites();
}

SnakeSprite* SpriteManager::addSnakeSprites() {
    if (!snakeMap) return nullptr;
    const float x = kite::random::uniform01() * 6.f * 430.f + 50.f;
    const float y = kite::random::uniform01() * 6.f * 430.f + 50.f;
    const int skin = drawSkin();
    SnakeSprite* snake = SnakeSprite::createSnakeSprite({x, y}, skin);
    if (!snake) return nullptr;
    snake->setIsAI(true);
    snake->setNameIndex(DataManager::getInstance()->getRandomAINameIndex());
    snake->setSnakeId(nextSnakeId++);
    snake->setScore(drawScore());
    snakeMap->addChild(snake, kAiZ);
    listSnake(snake);
    return snake;
}

FoodSprite* SpriteManager::addFoodSprite(int mode, kite::Vec2 point) {
    if (!snakeMap) return nullptr;
    FoodSprite* food = snakeMap->addFoodSprite(mode, point);
    if (!food) return nullptr;
    const kite::Vec2 id = food->getMapId();
    const int cx = static_cast<int>(id.x);
    const int cy = static_cast<int>(id.y);
    if (!onGrid(cx) || !onGrid(cy)) return nullptr;
    FoodList& cell = food->getFoodType() == 1 ? foodSpriteGrid[cx][cy] : bigFoodSpriteGrid[cx][cy];
    cell.emplace_back(food);
    return food;
}

void SpriteManager::removeSnakeSprite(SnakeSprite* snake) {
    if (!snake) return;
    // The snake may be freed by its own removal; keep it until this call is done with it.
    kite::RefPtr<SnakeSprite> keep(snake);
    if (snake->getIsAI()) {
        auto it = std::find(snakeSprites.begin(), snakeSprites.end(), snake);
        // NOTE: a snake that is no longer listed has been replaced already; a second removal
        // must not spawn a tenth AI snake or drop a second big food.
        if (it == snakeSprites.end()) return;
        unlistSnake(static_cast<size_t>(it - snakeSprites.begin()));
        resetAISnake(snake);
        for (const kite::RefPtr<SnakeBody>& body : snake->getSnakeBodies()) addFoodSprite(2, body->getPosition());
        SoundManager::getInstance()->playEffectMusic("ef_kill.mp3");
        snake->death();
        return;
    }
    pauseAllSnake(true);
    snake->setIsAlive(false);
    SceneManager::getInstance()->gameOver();
}

void SpriteManager::resetAISnake(SnakeSprite* dead) {
    if (!snakeMap || !dead) return;
    const float x = kite::random::uniform01() * 6.f * 480.f;
    const float y = kite::random::uniform01() * 6.f * 480.f;
    const int skin = drawSkin();
    SnakeSprite* snake = SnakeSprite::createSnakeSprite({x, y}, skin);
    if (!snake) return;
    snake->setIsAI(true);
    snakeMap->addChild(snake, kAiZ);
    // Same id and name: the board keeps showing the same nine names all match long.
    snake->setSnakeId(dead->getSnakeId());
    snake->setScore(drawScore());
    snake->setNameIndex(dead->getNameIndex());
    listSnake(snake);
}

SnakeSprite* SpriteManager::spitPlayerBall(kite::Vec2 head, kite::Vec2 direction, int) {
    if (!snakeMap) return nullptr;
    DataManager* profile = DataManager::getInstance();
    SnakeSprite* snake = SnakeSprite::createSnakeSprite(head + direction * 50.f, profile->getNowUseSkinIndex());
    if (!snake) return nullptr;
    snake->setIsAI(false);
    // A zero direction has no heading: the created one stays.
    if (direction.x != 0.f || direction.y != 0.f) snake->setTargetDirection(headingOf(direction));
    snake->setNameIndex(profile->getNameIndex());
    snakeMap->addChild(snake, kPlayerZ);
    listSnake(snake);
    return snake;
}

void SpriteManager::listSnake(SnakeSprite* snake) {
    snake->setRegistryIndex(static_cast<int>(snakeSprites.size()));
    snakeSprites.emplace_back(snake);
    snakeBoxes.add();
    refreshSnakeBox(*snake);
}

void SpriteManager::unlistSnake(size_t index) {
    if (SnakeSprite* gone = snakeSprites[index].get()) gone->setRegistryIndex(-1);
    snakeSprites.erase(snakeSprites.begin() + static_cast<std::ptrdiff_t>(index));
    snakeBoxes.erase(index);
    for (size_t i = index; i < snakeSprites.size(); ++i)
        if (snakeSprites[i]) snakeSprites[i]->setRegistryIndex(static_cast<int>(i));
}

void SpriteManager::refreshSnakeBox(const SnakeSprite& snake) {
    const int index = snake.getRegistryIndex();
    if (index < 0 || static_cast<size_t>(index) >= snakeSprites.size() || snakeSprites[static_cast<size_t>(index)] != &snake)
        return;
    const size_t i = static_cast<size_t>(index);
    const kite::Rect box = snake.getSnakeRect();
    snakeBoxes.minX[i] = box.minX();
    snakeBoxes.maxX[i] = box.maxX();
    snakeBoxes.minY[i] = box.minY();
    snakeBoxes.maxY[i] = box.maxY();
    snakeBoxes.id[i] = snake.getSnakeId();
    snakeBoxes.alive[i] = snake.getIsAlive() ? 1 : 0;
    snakeBoxes.radius[i] = snake.getSnakeScale() * 32.f;
    const auto& balls = snake.getSnakeBodies();
    snakeBoxes.ball[i] = balls.size() == 1 ? balls.front().get() : nullptr;
}

void SpriteManager::SnakeBoxes::add() {
    for (std::vector<float>* column : {&minX, &maxX, &minY, &maxY, &radius}) column->push_back(0.f);
    id.push_back(0);
    alive.push_back(0);
    ball.push_back(nullptr);
}

void SpriteManager::SnakeBoxes::erase(size_t index) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    for (std::vector<float>* column : {&minX, &maxX, &minY, &maxY, &radius}) column->erase(column->begin() + at);
    id.erase(id.begin() + at);
    alive.erase(alive.begin() + at);
    ball.erase(ball.begin() + at);
}

void SpriteManager::SnakeBoxes::clear() {
    for (std::vector<float>* column : {&minX, &maxX, &minY, &maxY, &radius}) column->clear();
    id.clear();
    alive.clear();
    ball.clear();
}

void SpriteManager::pauseAllSnake(bool paused) {
    for (size_t i = 0; i < snakeSprites.size();) {
        if (!snakeSprites[i]) {
            unlistSnake(i);
            continue;
        }
        snakeSprites[i]->setIsCanMove(!paused);
        ++i;
    }
}

std::vector<int> SpriteManager::getAllSnakeNameIndexBySort() const {
    struct Entry { int score; int nameIndex; };
    std::vector<Entry> entries;
    entries.reserve(snakeSprites.size());
    for (const kite::RefPtr<SnakeSprite>& s : snakeSprites)
        if (s) entries.push_back({s->getScore(), s->getNameIndex()});
    // Stable: equal scores keep their list order (the player first).
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    std::vector<int> names;
    names.reserve(entries.size());
    for (const Entry& e : entries) names.push_back(e.nameIndex);
    return names;
}

float SpriteManager::headingOf(kite::Vec2 d) {
    const float a = UIUtils::getVectorRadians(d.x, d.y, 1.f, 0.f);
    if (d.y < 0.f) return static_cast<float>(2.0 * kPi - static_cast<double>(a));
    return a;
}

void SpriteManager::doAi(SnakeSprite* snake) {
    if (!snake || !snake->getIsAlive()) return;
    const kite::Vec2 head = snake->getSnakeHeadPoint();
    const float r = snake->getSnakeScale() * 32.f;
    const float eatRadius = r + 30.f;
    float nearestSnakeGap = kNoSnakeGap;
    kite::Vec2 nearestSnakePoint;
    float nearestSnakeRadius = r;
    float nearestBigFoodDistance = kNoBigFoodDistance;
    kite::Vec2 nearestBigFoodPoint;
    float nearestFoodDistance = kNoFoodDistance;
    kite::Vec2 nearestFoodPoint;

    if (!snake->getIsWuDi()) {
        // One ball of another snake whose box reaches the head: true when it touches, otherwise
        // it may be the nearest ball. No side effects, so a frame without contacts copies nothing.
        auto touchesBall = [&](kite::Vec2 p, float otherRadius) {
            const float touch = otherRadius + r;
            const float d = head.distance(p);
            if (d <= touch) return true;
            // NOTE: compared with the raw distance, stored as the gap.
            if (nearestSnakeGap > d) {
                nearestSnakeGap = d - touch;
                nearestSnakePoint = p;
                nearestSnakeRadius = otherRadius;
            }
            return false;
        };
        // Coarse test: the head's circle against every place the other ball has been.
        auto inBox = [&](float minX, float maxX, float minY, float maxY) {
            // min of max is the clamp (edges are never crossed), and compiles without branches.
            const float ex = head.x - std::min(std::max(head.x, minX), maxX);
            const float ey = head.y - std::min(std::max(head.y, minY), maxY);
            return !(ex * ex + ey * ey > r * r);
        };
        // Looks at one other snake: true at the first ball it touches.
        auto touches = [&](SnakeSprite* other) {
            if (!other || !other->getIsAlive() || other->getSnakeId() == snake->getSnakeId()) return false;
            const kite::Rect box = other->getSnakeRect();
            if (!inBox(box.minX(), box.maxX(), box.minY(), box.maxY())) return false;
            const float otherRadius = other->getSnakeScale() * 32.f;
            for (const kite::RefPtr<SnakeBody>& body : other->getSnakeBodies())
                if (touchesBall(body->getPosition(), otherRadius)) return true;
            return false;
        };
        // Settles a contact; true when this snake is the one that died.
        auto collide = [&](SnakeSprite* other) {
            kite::logf(kLogTag, "PengZhuan");
            if (snake->getScore() < other->getScore()) {
                removeSnakeSprite(snake);
                other->setKillNum(other->getKillNum() + 1);
                return true;
            }
            // Equal scores: the snake whose step found the contact survives.
            removeSnakeSprite(other);
            snake->setKillNum(snake->getKillNum() + 1);
            return false;
        };

        // One branch-free sweep over the flat rows does the coarse test of every snake, then the
        // balls of the passed ones are looked at in list order.
        const size_t count = snakeSprites.size();
        const int ownId = snake->getSnakeId();
        nearScratch.resize(count);
        int* near = nearScratch.data();
        const float* x0 = snakeBoxes.minX.data();
        const float* x1 = snakeBoxes.maxX.data();
        const float* y0 = snakeBoxes.minY.data();
        const float* y1 = snakeBoxes.maxY.data();
        const int* ids = snakeBoxes.id.data();
        const int* alive = snakeBoxes.alive.data();
        for (size_t k = 0; k < count; ++k)
            near[k] = alive[k] & static_cast<int>(ids[k] != ownId) & static_cast<int>(inBox(x0[k], x1[k], y0[k], y1[k]));
        // Only the ball's place is read from the snake itself (the controls and tests move the
        // ball directly). A snake of several balls takes the general path.
        size_t i = 0;
        for (; i < count; ++i) {
            if (!near[i]) continue;
            SnakeBody* ball = snakeBoxes.ball[i];
            if (ball ? touchesBall(ball->getPosition(), snakeBoxes.radius[i]) : touches(snakeSprites[i].get())) break;
        }
        if (i < count) {
            // From the first contact on, walk the list as it stood: deaths erase and
            // replacements append while the pass goes on.
            ScratchLease<kite::RefPtr<SnakeSprite>> lease(snakeScratch);
            std::vector<kite::RefPtr<SnakeSprite>>& others = lease.get();
            others.assign(snakeSprites.begin(), snakeSprites.end());
            if (collide(others[i].get())) return;
            for (++i; i < others.size(); ++i) {
                if (touches(others[i].get()) && collide(others[i].get())) return;
            }
        }
    }

    // Column by column from the left, each from the bottom up; ordinary food before big food.
    const int cx = headCell(head.x);
    const int cy = headCell(head.y);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const int x = cx + i;
            const int y = cy + j;
            if (!onGrid(x) || !onGrid(y)) continue;
            const kite::Vec2 cell(static_cast<float>(x), static_cast<float>(y));
            if (!foodSpriteGrid[x][y].empty())
                checkCollisionFoodSprite(snake, head, cell, eatRadius, nearestFoodDistance, nearestFoodPoint);
            if (!bigFoodSpriteGrid[x][y].empty())
                checkCollisionBigFoodSprite(snake, head, cell, eatRadius, nearestBigFoodDistance, nearestBigFoodPoint);
        }
    }

    if (snake->getIsAI())
        changeAiDirection(snake, nearestSnakePoint, nearestBigFoodPoint, nearestSnakeGap, nearestBigFoodDistance,
                          nearestSnakeRadius, nearestFoodPoint, nearestFoodDistance);
}

namespace {

// Erases one food from a cell list, keeping the order of the rest.
void eraseFood(SpriteManager::FoodList& list, FoodSprite* food) {
    auto it = std::find(list.begin(), list.end(), food);
    if (it != list.end()) list.erase(it);
}

} // namespace

void SpriteManager::checkCollisionFoodSprite(SnakeSprite* snake, kite::Vec2 head, kite::Vec2 cell, float eatRadius,
                                             float& nearestFoodDistance, kite::Vec2& nearestFoodPoint) {
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    if (!snake || !onGrid(x) || !onGrid(y)) return;
    checkFoodCell(snake, foodSpriteGrid[x][y], head, cell, eatRadius, true, nearestFoodDistance, nearestFoodPoint);
}

void SpriteManager::checkCollisionBigFoodSprite(SnakeSprite* snake, kite::Vec2 head, kite::Vec2 cell, float eatRadius,
                                                float& nearestBigFoodDistance, kite::Vec2& nearestBigFoodPoint) {
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    if (!snake || !onGrid(x) || !onGrid(y)) return;
    checkFoodCell(snake, bigFoodSpriteGrid[x][y], head, cell, eatRadius, false, nearestBigFoodDistance,
                  nearestBigFoodPoint);
}

void SpriteManager::checkFoodCell(SnakeSprite* snake, FoodList& list, kite::Vec2 head, kite::Vec2 cell, float eatRadius,
                                  bool restock, float& nearestDistance, kite::Vec2& nearestPoint) {
    // Looks at one food: true when it is in reach, otherwise it may be the nearest so far.
    auto inReach = [&](FoodSprite* food) {
        const kite::Vec2 at = food->getPosition();
        const float d = head.distance(at);
        if (d < eatRadius) return true;
        if (d < nearestDistance) {
            nearestDistance = d;
            nearestPoint = at;
        }
        return false;
    };

    size_t i = 0;
    const size_t count = list.size();
    while (i < count && !inReach(list[i].get())) ++i;
    if (i == count) return;
    // From the first meal on, walk the list as it stood: eating erases from it.
    ScratchLease<kite::RefPtr<FoodSprite>> lease(foodScratch);
    FoodList& foods = lease.get();
    foods.assign(list.begin(), list.end());
    eatFoodBall(snake, list, foods[i].get(), head, cell, restock);
    for (++i; i < foods.size(); ++i) {
        if (inReach(foods[i].get())) eatFoodBall(snake, list, foods[i].get(), head, cell, restock);
    }
}

void SpriteManager::eatFoodBall(SnakeSprite* snake, FoodList& list, FoodSprite* food, kite::Vec2 head, kite::Vec2 cell,
                                bool restock) {
    snake->eatFood(food->getFoodType(), food->getFoodScore());
    eraseFood(list, food);
    // Keeps the arena stocked: a new ordinary food in some other cell.
    if (restock && food->getFoodType() == 1) addFoodSprite(3, cell);
    food->removeFood(head);
}

void SpriteManager::changeAiDirection(SnakeSprite* snake, kite::Vec2 nearestSnakePoint, kite::Vec2 nearestFoodPoint,
                                      float nearestSnakeGap, float nearestBigFoodDistance, float nearestSnakeRadius,
                                      kite::Vec2 nearestOrdinaryFoodPoint, float nearestOrdinaryFoodDistance) {
    if (!snake || !snake->getIsAlive()) return;
    const kite::Vec2 head = snake->getSnakeHeadPoint();
    const float r = snake->getSnakeScale() * 32.f;
    const float left = head.x - borderLeft;
    const float top = borderTop - head.y;
    const float right = borderRight - head.x;
    const float bottom = head.y - borderBottom;
    const float m = std::min(std::min(std::min(left, right), top), bottom);
    const float edgeMargin = 4.f * r;
    const float dangerGap = r + nearestSnakeRadius + 10.f;

    // The nearer hazard first.
    if (nearestSnakeGap <= m) {
        if (nearestSnakeGap <= dangerGap) {
            changeDirectionToPoint(snake, nearestSnakePoint, false);
            return;
        }
        if (m <= edgeMargin) {
            changeDirectionForBorder(snake, m, left, top, right, bottom);
            return;
        }
    } else {
        if (m <= edgeMargin) {
            changeDirectionForBorder(snake, m, left, top, right, bottom);
            return;
        }
        if (nearestSnakeGap <= dangerGap) {
            changeDirectionToPoint(snake, nearestSnakePoint, false);
            return;
        }
    }

    if (nearestBigFoodDistance < kBigFoodReach) {
        changeDirectionToPoint(snake, nearestFoodPoint, true);
        return;
    }
    if (nearestOrdinaryFoodDistance < kFoodReach) {
        changeDirectionToPoint(snake, nearestOrdinaryFoodPoint, true);
        return;
    }

    // Wander: hold the heading, pick a new one every 80 wandering frames.
    int n = snake->getRandomCount() + 1;
    if (n > kWanderFrames) {
        n = 0;
        const float twiceQ = 2.f * kite::random::uniform01();
        snake->setTargetDirection(static_cast<float>(static_cast<double>(twiceQ) * kPi));
    }
    snake->setRandomCount(n);
}

void SpriteManager::changeDirectionForBorder(SnakeSprite* snake, float m, float, float top, float right, float bottom) {
    if (!snake) return;
    // Exact matches in this order decide a corner: top, right, bottom, else left.
    if (m == top) {
        snake->setTargetDirection(4.712389f);
    } else if (m == right) {
        snake->setTargetDirection(3.1415927f);
    } else if (m == bottom) {
        snake->setTargetDirection(1.5707964f);
    } else {
        snake->setTargetDirection(0.f);
    }
}

void SpriteManager::changeDirectionToPoint(SnakeSprite* snake, kite::Vec2 point, bool towards) {
    if (!snake) return;
    const kite::Vec2 head = snake->getSnakeHeadPoint();
    const kite::Vec2 v = towards ? point - head : head - point;
    if (v.x == 0.f && v.y == 0.f) {
        snake->setTargetDirection(snake->getSnakeDirection());
        return;
    }
    snake->setTargetDirection(headingOf(v));
}
