/*
 * Builds a food ball's sprite from its simulation record and later sends it off to its eater.
 * Creation copies the scale and pulse bounds, which the pulse then works on without going back to
 * the record.
 */
#include "world/FoodSprite.h"

#include "engine/actions/Actions.h"

int FoodSprite::tempSymbol = 1;

namespace {

constexpr kite::Color3B kTints[8] = {
    {255, 255, 255}, {255, 255, 0}, {0, 255, 0},   {0, 0, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 127, 0}, {166, 166, 166},
};

constexpr float kFrameSide = 32.f;

} // namespace

FoodSprite* FoodSprite::createFoodSprite(const sim::Food& food, kite::Texture* picture) {
    return kite::createAutoreleased<FoodSprite>([&](FoodSprite& f) { return f.initFoodSprite(food, picture); });
}

bool FoodSprite::initFoodSprite(const sim::Food& food, kite::Texture* picture) {
    // Checked before use, because the colour indexes the 8 tints.
    if (food.colour < 0 || food.colour > 7 || food.frame < 0 || food.frame > 4) return false;
    // Frames lie side by side in the shared picture: frame 3 starts at x = 96.
    if (!initWithTexture(picture, kite::Rect(kFrameSide * static_cast<float>(food.frame), 0.f, kFrameSide, kFrameSide)))
        return false;
    key = food.key;
    colorType = food.colour;
    setColor(kTints[colorType]);
    foodScale = food.scale;
    pulseMin = food.pulseMin;
    pulseMax = food.pulseMax;
    pulseDirection = static_cast<float>(tempSymbol);
    // Reached only by balls that passed the checks, so a refused one does not disturb the
    // alternation.
    tempSymbol = -tempSymbol;
    setScale(foodScale);
    setTag(kFoodTag);
    setPosition(food.position);
    return true;
}

void FoodSprite::removeFood(kite::Vec2 target) {
    // Already on its way out: a second eater changes nothing.
    if (eaten) return;
    eaten = true;
    stopAllActions();
    // The removal waits in the sequence until the slide has ended.
    runAction(kite::Sequence::createWith(kite::MoveTo::create(0.1f, target),
                                         kite::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}
