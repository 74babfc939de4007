#pragma once
// The registry of the arena world during a match: every snake and every food, spawning, death
// and replacement, pause, ranking order, and each snake's per-frame collision/eating/AI pass.
#include <vector>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/media/SpriteBatchNode.h"
#include "world/FoodSprite.h"
#include "world/SnakeSprite.h"

class SnakeMap;

class SpriteManager : public kite::Ref {
public:
    static constexpr int kCells = 60;
    using FoodList = std::vector<kite::RefPtr<FoodSprite>>;

    static SpriteManager* getInstance();

    void clearAllData();
    void initMap(SnakeMap* map);
    void setSnakeMap(SnakeMap* map) { snakeMap = map; }
    SnakeMap* getSnakeMap() const { return snakeMap; }
    void setPlayerSnake(SnakeSprite* snake) { playerSnake = snake; }
    SnakeSprite* getPlayerSnake() const { return playerSnake; }
    kite::SpriteBatchNode* getFoodBatchNode() const;

    void initFoodSprite();
    SnakeSprite* initPlayerSnake();
    void initAISnake();
    SnakeSprite* addSnakeSprites();
    FoodSprite* addFoodSprite(int mode, kite::Vec2 point);
    void removeSnakeSprite(SnakeSprite* snake);
    void resetAISnake(SnakeSprite* dead);
    SnakeSprite* spitPlayerBall(kite::Vec2 head, kite::Vec2 direction, int count);
    void pauseAllSnake(bool paused);
    std::vector<int> getAllSnakeNameIndexBySort() const;
    int getSnakeNum() const { return static_cast<int>(snakeSprites.size()); }

    void doAi(SnakeSprite* snake);
    // Ordinary food of one cell; also records the nearest ordinary food (AI target).
    void checkCollisionFoodSprite(SnakeSprite* snake, kite::Vec2 head, kite::Vec2 cell, float eatRadius,
                                  float& nearestFoodDistance, kite::Vec2& nearestFoodPoint);
    void checkCollisionBigFoodSprite(SnakeSprite* snake, kite::Vec2 head, kite::Vec2 cell, float eatRadius,
                                     float& nearestBigFoodDistance, kite::Vec2& nearestBigFoodPoint);
    void changeAiDirection(SnakeSprite* snake, kite::Vec2 nearestSnakePoint, kite::Vec2 nearestFoodPoint,
                           float nearestSnakeGap, float nearestBigFoodDistance, float nearestSnakeRadius,
                           kite::Vec2 nearestOrdinaryFoodPoint, float nearestOrdinaryFoodDistance);
    void changeDirectionForBorder(SnakeSprite* snake, float m, float left, float top, float right, float bottom);
    void changeDirectionToPoint(SnakeSprite* snake, kite::Vec2 point, bool towards);

    // Renews the flat copy of a listed snake's box (the snake calls it when its box changes).
    void refreshSnakeBox(const SnakeSprite& snake);

    // Heading of a direction vector (radians, 0 along +x); the vector must not be zero.
    static float headingOf(kite::Vec2 d);

    const std::vector<kite::RefPtr<SnakeSprite>>& getSnakeSprites() const { return snakeSprites; }
    const FoodList& getFoodCell(int cx, int cy) const { return foodSpriteGrid[cx][cy]; }
    const FoodList& getBigFoodCell(int cx, int cy) const { return bigFoodSpriteGrid[cx][cy]; }

    float getBorderLeft() const { return borderLeft; }
    float getBorderTop() const { return borderTop; }
    float getBorderRight() const { return borderRight; }
    float getBorderBottom() const { return borderBottom; }

private:
    // Every listed snake's box edges, id, life, radius and ball, kept flat beside the list (one column per
    // field, same order) so that the pair test sweeps them without visiting far snakes.
    struct SnakeBoxes {
        std::vector<float> minX, maxX, minY, maxY, radius;
        std::vector<int> id, alive;
        std::vector<SnakeBody*> ball;   // the snake's one ball, null when it has several
        void add();
        void erase(size_t index);
        void clear();
    };

    SpriteManager() = default;
    void listSnake(SnakeSprite* snake);
    void unlistSnake(size_t index);
    // One cell's food list against a head: eats what is in reach (restocking eaten ordinary food
    // when asked), and records the nearest of the rest.
    void checkFoodCell(SnakeSprite* snake, FoodList& list, kite::Vec2 head, kite::Vec2 cell, float eatRadius,
                       bool restock, float& nearestDistance, kite::Vec2& nearestPoint);
    // The eat step: the snake grows, the food leaves its list and slides to the head.
    void eatFoodBall(SnakeSprite* snake, FoodList& list, FoodSprite* food, kite::Vec2 head, kite::Vec2 cell,
                     bool restock);
    static SpriteManager* spriteManager;

    FoodList foodSpriteGrid[kCells][kCells];
    FoodList bigFoodSpriteGrid[kCells][kCells];
    std::vector<kite::RefPtr<SnakeSprite>> snakeSprites;
    SnakeBoxes snakeBoxes;   // one row per entry of snakeSprites
    SnakeSprite* playerSnake = nullptr;   // held by the list and the map
    SnakeMap* snakeMap = nullptr;         // owned by the match screen's scene graph
    float borderLeft = 0.f;
    float borderTop = 2880.f;
    float borderRight = 2880.f;
    float borderBottom = 0.f;
    int nextSnakeId = 0;
    // Reused by the passes for their copies of the lists, so a frame allocates nothing.
    std::vector<kite::RefPtr<SnakeSprite>> snakeScratch;
    FoodList foodScratch;
    std::vector<int> nearScratch;   // which listed snakes the box sweep passes
};
