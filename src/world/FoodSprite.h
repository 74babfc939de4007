#pragma once
// The picture of one food ball of the world: its frame of the food picture, tinted by its colour,
// pulsing in size every frame. An eaten ball slides to its eater and goes.
#include "engine/base/Math.h"
#include "engine/media/Sprite.h"
#include "sim/Food.h"

class FoodSprite final : public kite::Sprite {
public:
    // The picture comes from the food layer (all food shares it).
    static FoodSprite* createFoodSprite(const sim::Food& food, kite::Texture* picture);
    bool initFoodSprite(const sim::Food& food, kite::Texture* picture);
    const char* kindName() const override { return "FoodSprite"; }

    float getFoodScale() const { return foodScale; }
    sim::FoodKey getKey() const { return key; }

    // Slides to the eater's head in 0.1 s, then leaves its parent. Once only: a second call
    // changes nothing.
    void removeFood(kite::Vec2 target);
    bool isEaten() const { return eaten; }
    // The pulse, one step: at or past a bound the direction turns, then the scale moves by
    // kPulseStep. NOTE: the map runs it for every ball of its food layer each frame (one loop
    // instead of hundreds of scheduler entries). Inline, for that loop.
    void pulse() {
        if (foodScale >= pulseMax) {
            pulseDirection = -1.f;
        } else if (foodScale <= pulseMin) {
            pulseDirection = 1.f;
        }
        foodScale = static_cast<float>(static_cast<double>(foodScale) + static_cast<double>(pulseDirection) * kPulseStep);
        setScale(foodScale);
    }
    static constexpr double kPulseStep = 0.015;

    // Marks food balls among the children of the food layer.
    static constexpr int kFoodTag = 0x466f6f64;

    float getPulseDirection() const { return pulseDirection; }

    // First pulse direction of the next food ball; flips with every ball, never reset, so that
    // neighbouring balls pulse out of step.
    static int tempSymbol;

private:
    // The pulse's state first and together: the per-frame pass reads nothing else.
    float foodScale = 0.f;
    float pulseDirection = 0.f;
    float pulseMin = 0.f;
    float pulseMax = 0.f;
    int colorType = 0;
    sim::FoodKey key = sim::kNoKey;
    // Set by removeFood: the ball is on its way out.
    bool eaten = false;
};
