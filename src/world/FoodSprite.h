#pragma once
// One food ball: ordinary (kind 1) or big (kind 2), tinted by its colour index, pulsing in size
// every frame until it is eaten.
#include "engine/base/Math.h"
#include "engine/media/Sprite.h"

class FoodSprite final : public kite::Sprite {
public:
    static FoodSprite* createFoodSprite(int kind);
    bool initFoodSprite(int kind);
    const char* kindName() const override { return "FoodSprite"; }

    virtual int getColorType() const { return colorType; }
    virtual void setColorType(int c) { colorType = c; }
    virtual float getFoodScale() const { return foodScale; }
    virtual void setFoodScale(float s);
    virtual float getFoodScore() const { return foodScore; }
    virtual void setFoodScore(float s) { foodScore = s; }
    virtual int getFoodType() const { return foodType; }
    virtual void setFoodType(int t) { foodType = t; }
    virtual kite::Vec2 getMapId() const { return mapId; }
    virtual void setMapId(kite::Vec2 id) { mapId = id; }

    void setMapPosition(kite::Vec2 p);
    void formatMapPosition(kite::Vec2 p);
    // Slides to the eater's head in 0.1 s, then leaves its parent; a flight still running (a
    // spat ball) ends there. Once only: a second call changes nothing.
    void removeFood(kite::Vec2 target);
    // The pulse, one step: at or past a bound the direction turns, then the scale moves by
    // kPulseStep. NOTE: the map runs it for every ball of its food layer each frame (one loop
    // instead of hundreds of scheduler entries); a ball off the map does not pulse. Inline,
    // for that loop.
    void pulse() {
        if (foodScale >= pulseMax) {
            pulseDirection = -1.f;
        } else if (foodScale <= pulseMin) {
            pulseDirection = 1.f;
        }
        foodScale = static_cast<float>(static_cast<double>(foodScale) + static_cast<double>(pulseDirection) * kPulseStep);
        setScale(foodScale);
    }
    void update(float) override { pulse(); }
    static constexpr double kPulseStep = 0.015;

    // Marks food balls among the children of the food layer.
    static constexpr int kFoodTag = 0x466f6f64;

    float getPulseDirection() const { return pulseDirection; }
    float getPulseMin() const { return pulseMin; }
    float getPulseMax() const { return pulseMax; }

    // First pulse direction of the next food ball; flips with every ball, never reset.
    static int tempSymbol;

private:
    // The pulse's state first and together: the per-frame pass reads nothing else.
    float foodScale = 0.f;
    float pulseDirection = 0.f;
    float pulseMin = 0.f;
    float pulseMax = 0.f;
    int colorType = 0;
    float foodScore = 0.f;
    int foodType = 0;
    kite::Vec2 mapId;
    // Set by removeFood: the ball is on its way out.
    bool eaten = false;
};
