#pragma once
// One contestant: a single ball that turns towards its target heading, steps every frame, grows
// with its score, can boost and be invincible. The player's snake also drags the map.
#include <vector>
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "world/SnakeBody.h"

class SnakeMap;

class SnakeSprite final : public kite::Node {
public:
    static constexpr float kBaseScale = 0.3f;
    static constexpr float kMaxScale = 1.6f;
    static constexpr float kStepLength = 3.5f;
    static constexpr int kSpawnLength = 9;

    static SnakeSprite* createSnakeSprite(kite::Vec2 head, int skin);
    bool initSnake(kite::Vec2 head, int skin);
    void initData();
    void initHead(kite::Vec2 head);
    void addSnakeBody();
    const char* kindName() const override { return "SnakeSprite"; }

    virtual bool getIsCanMove() const { return isCanMove; }
    virtual void setIsCanMove(bool v) { isCanMove = v; }
    virtual int getSnakeId() const { return snakeId; }
    virtual void setSnakeId(int v) {
        snakeId = v;
        publishBox();
    }
    virtual bool getIsAI() const { return isAI; }
    virtual void setIsAI(bool v) { isAI = v; }
    virtual bool getIsWuDi() const { return isWuDi; }
    virtual void setIsWuDi(bool v) { isWuDi = v; }
    virtual bool getIsOutBorder() const { return isOutBorder; }
    virtual void setIsOutBorder(bool v) { isOutBorder = v; }
    virtual int getScore() const { return score; }
    virtual void setScore(int v) { score = v; }
    virtual int getNameIndex() const { return nameIndex; }
    virtual void setNameIndex(int v) { nameIndex = v; }
    virtual int getSkinType() const { return skinType; }
    virtual void setSkinType(int v) { skinType = v; }
    virtual float getUpdateScale() const { return updateScale; }
    virtual void setUpdateScale(float v) { updateScale = v; }
    virtual int getGrowSpeed() const { return growSpeed; }
    virtual void setGrowSpeed(int v) { growSpeed = v; }
    virtual int getRandomCount() const { return randomCount; }
    virtual void setRandomCount(int v) { randomCount = v; }
    virtual int getKillNum() const { return killNum; }
    virtual void setKillNum(int v) { killNum = v; }

    // The per-frame step.
    void update(float dt) override;
    void move(float dt);
    void rotateDirection();

    void setTargetDirection(float radians) { targetDirection = radians; }
    float getTargetDirection() const { return targetDirection; }
    float getSnakeDirection() const { return direction; }
    // Points the snake at once (no turn), as when it is placed.
    void setSnakeDirection(float radians) { direction = radians; }
    // 2.0 starts a boost (if the score is above 0); anything else is normal speed.
    void setSpeedRate(float rate);
    float getSpeedRate() const { return speedRate; }
    float getBoostCounter() const { return boostCounter; }
    kite::Vec2 getStepVector() const { return stepVector; }

    void eatFood(int kind, float foodScore);
    void setGrowUp(bool on);
    void setLength(int n);
    int getLength() const { return length; }
    void adjustSnakeScale();
    void setSnakeScale(float s);
    float getSnakeScale() const { return snakeScale; }

    void setWuDi(bool on);
    void setIsAlive(bool v) {
        isAlive = v;
        publishBox();
    }
    bool getIsAlive() const { return isAlive; }
    void death();

    SnakeBody* getSnakeHead() const;
    kite::Vec2 getSnakeHeadPoint() const;
    // Every place the ball has been, grown by its radius and 32 points. Inline: every snake's
    // step tests it against every other snake.
    kite::Rect getSnakeRect() const {
        const float r = snakeScale * 32.f + 32.f;
        return {minX - r, minY - r, (maxX - minX) + 2.f * r, (maxY - minY) + 2.f * r};
    }
    void setSnakeRect(kite::Vec2 p);
    void setSnakeMap(SnakeMap* map) { snakeMap = map; }
    SnakeMap* getSnakeMap() const { return snakeMap; }
    const std::vector<kite::RefPtr<SnakeBody>>& getSnakeBodies() const { return snakeBodies; }
    // The snake's place in the registry's list (-1 when not listed); the registry keeps a flat
    // copy of every listed snake's box there, renewed whenever the box, id or life changes.
    void setRegistryIndex(int i) { registryIndex = i; }
    int getRegistryIndex() const { return registryIndex; }

private:
    void publishBox();

    bool isCanMove = true;
    int snakeId = 0;
    bool isAI = true;
    bool isWuDi = false;
    bool isOutBorder = false;
    int score = 0;
    int nameIndex = 1;
    int skinType = 0;
    float updateScale = 1.f;
    int growSpeed = 1;
    int randomCount = 100;
    int killNum = 0;

    std::vector<kite::RefPtr<SnakeBody>> snakeBodies;
    int length = 0;
    float targetDirection = 4.712389f;
    float direction = 4.712389f;
    kite::Vec2 stepVector;
    float snakeScale = kBaseScale;
    float speedRate = 1.f;
    float boostCounter = 0.f;
    bool isAlive = true;
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;   // visited bounds
    SnakeMap* snakeMap = nullptr;   // not owned; set for the player's snake only
    int registryIndex = -1;
};
