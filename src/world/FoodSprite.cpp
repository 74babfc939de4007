#include "world/FoodSprite.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/media/TextureCache.h"
#include "world/SnakeMap.h"
#include "world/SpriteManager.h"

int FoodSprite::tempSymbol = 1;

namespace {

struct FoodColour {
    kite::Color3B tint;
    float baseScore;
};

constexpr FoodColour kColours[8] = {
    {{255, 255, 255}, 5.f}, {{255, 255, 0}, 3.f}, {{0, 255, 0}, 4.f},     {{0, 0, 255}, 6.f},
    {{255, 0, 0}, 4.f},     {{255, 0, 255}, 5.f}, {{255, 127, 0}, 5.f},   {{166, 166, 166}, 3.f},
};

constexpr float kFrameSide = 32.f;

// A uniform integer 0..count-1 from one draw.
int drawIndex(int count) {
    const int i = static_cast<int>(kite::random::uniform01() * static_cast<float>(count));
    return i < count ? i : count - 1;
}

kite::Texture* foodPicture() {
    if (kite::SpriteBatchNode* layer = SpriteManager::getInstance()->getFoodBatchNode()) return layer->getTexture();
    // No map yet (a lone ball): the picture straight from the cache.
    return kite::Director::getInstance()->getTextureCache().addImage("particle_shape.png");
}

} // namespace

FoodSprite* FoodSprite::createFoodSprite(int kind) {
    return kite::createAutoreleased<FoodSprite>([kind](FoodSprite& food) { return food.initFoodSprite(kind); });
}

bool FoodSprite::initFoodSprite(int kind) {
    if (kind != 1 && kind != 2) return false;
    kite::Texture* picture = foodPicture();
    const int frame = drawIndex(5);
    if (!initWithTexture(picture, kite::Rect(kFrameSide * static_cast<float>(frame), 0.f, kFrameSide, kFrameSide)))
        return false;
    colorType = drawIndex(8);
    setColor(kColours[colorType].tint);
    foodType = kind;

    if (kind == 1) {
        foodScale = static_cast<float>(0.5 + 0.1 * static_cast<double>(kite::random::uniformSigned()));
        pulseMin = 0.4f;
        pulseMax = 0.6f;
        foodScore = kColours[colorType].baseScore;
    } else {
        // Big food always shows the last frame.
        if (!initWithTexture(picture, kite::Rect(4.f * kFrameSide, 0.f, kFrameSide, kFrameSide))) return false;
        setColor(kColours[colorType].tint);
        foodScale = static_cast<float>(0.6 + 0.2 * static_cast<double>(kite::random::uniformSigned()));
        pulseMin = static_cast<float>(0.7 + 0.2 * static_cast<double>(kite::random::uniformSigned()));
        pulseMax = static_cast<float>(1.1 + 0.2 * static_cast<double>(kite::random::uniformSigned()));
        foodScore = 5.f * kColours[colorType].baseScore;
    }

    // Neighbouring balls pulse out of step.
    pulseDirection = static_cast<float>(tempSymbol);
    tempSymbol = -tempSymbol;

    setScale(foodScale);
    setTag(kFoodTag);
    return true;
}

void FoodSprite::setFoodScale(float s) {
    foodScale = s;
    setScale(s);
}

void FoodSprite::setMapPosition(kite::Vec2 p) {
    setPosition(p);
    formatMapPosition(p);
}

void FoodSprite::formatMapPosition(kite::Vec2 p) { mapId = SnakeMap::mapIdOf(p); }

void FoodSprite::removeFood(kite::Vec2 target) {
    // Already on its way out: a second eater changes nothing.
    if (eaten) return;
    eaten = true;
    // A spat ball eaten in flight stops flying and slides to its eater like any other.
    stopAllActions();
    runAction(kite::Sequence::createWith(kite::MoveTo::create(0.1f, target),
                                         kite::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}
