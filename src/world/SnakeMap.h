#pragma once
// The arena node: tiled background, border lines, the food layer, and every snake as a child.
// Its local space is the match's world space; moving it is how the view follows the player.
#include "engine/base/Math.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/scene/Node.h"

class FoodSprite;
class SnakeSprite;

class SnakeMap : public kite::Node {
public:
    static constexpr float kArenaSize = 2880.f;
    static constexpr float kCellSize = 48.f;
    static constexpr int kCells = 60;

    static SnakeMap* createSnakeMap();
    bool initMap();
    const char* kindName() const override { return "SnakeMap"; }

    virtual SnakeSprite* getPlayer() const { return player; }
    virtual void setPlayer(SnakeSprite* snake) { player = snake; }

    kite::SpriteBatchNode* getFoodBatchNode() const { return foodLayer; }
    // mode 1: ordinary food at a random point; 2: big food at pos; 3: ordinary food at a random
    // point outside the cell pos (a map id). Null when the food's cell is off the grid.
    FoodSprite* addFoodSprite(int mode, kite::Vec2 pos);

    // Pulses every food ball of the food layer.
    void update(float dt) override;

    // The grid cell of a world point: each coordinate truncated toward zero, -1 outside 0..59.
    static kite::Vec2 mapIdOf(kite::Vec2 worldPoint);

private:
    SnakeSprite* player = nullptr;           // not owned: a child of this map
    kite::SpriteBatchNode* bgLayer = nullptr;   // owned through the scene graph
    kite::SpriteBatchNode* foodLayer = nullptr; // owned through the scene graph
};
