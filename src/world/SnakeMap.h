#pragma once
// The arena's picture: tiled background, border lines, the food layer, and a picture for every
// ball. Its local space is the world's space; moving it is how the view follows the player.
// After every step of the world, sync() turns the step's events into pictures made and dropped
// and puts every picture where the world has it.
#include <unordered_map>
#include "engine/base/Math.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/scene/Node.h"
#include "sim/World.h"

class FoodSprite;
class SnakeSprite;

class SnakeMap : public kite::Node {
public:
    static constexpr float kArenaSize = 2880.f;

    static SnakeMap* createSnakeMap();
    bool initMap();
    const char* kindName() const override { return "SnakeMap"; }

    kite::SpriteBatchNode* getFoodBatchNode() const { return foodLayer; }

    // Follows the world after its last step (or its set-up). A view that zooms (Challenge)
    // eases towards the zoom the player's size asks for.
    void sync(const sim::World& world);
    float getZoom() const { return zoom; }
    // Drops every picture of food and balls and makes them again from the world as it is (the
    // world jumped: a replay was seeked).
    void rebuild(const sim::World& world);
    // Shows the shield on every ball of the player at once (the button was pressed).
    void showShield(const sim::World& world);

    SnakeSprite* findBall(sim::BallKey key) const;
    FoodSprite* findFood(sim::FoodKey key) const;

    // Pulses every food ball of the food layer.
    void update(float dt) override;

private:
    void addFood(const sim::World& world, sim::FoodKey key, bool spat);
    void addBall(const sim::World& world, sim::BallKey key);

    kite::SpriteBatchNode* bgLayer = nullptr;   // owned through the scene graph
    kite::SpriteBatchNode* foodLayer = nullptr; // owned through the scene graph
    // Pictures of what is on the map (owned through the scene graph); eaten food sliding away
    // is no longer listed.
    std::unordered_map<sim::BallKey, SnakeSprite*> balls;
    std::unordered_map<sim::FoodKey, FoodSprite*> food;
    std::vector<FoodSprite*> flying;   // spat food still in flight
    float zoom = 0.f;                  // 0 until the first sync
};
