#include "world/SnakeMap.h"

#include "engine/base/Random.h"
#include "engine/media/Sprite.h"
#include "world/FoodSprite.h"
#include "world/SpriteManager.h"

namespace {

// Random food keeps off the top and right bands: 50 + 2580 p lies in [50, 2630].
kite::Vec2 randomFoodPoint() {
    const float p = kite::random::uniform01();
    const float q = kite::random::uniform01();
    return {50.f + 6.f * 430.f * p, 50.f + 6.f * 430.f * q};
}

// One grid coordinate; the range test comes first so that no out-of-range float is cast.
float cellOf(float v) {
    const float q = v / SnakeMap::kCellSize;
    if (!(q > -1.f && q < static_cast<float>(SnakeMap::kCells))) return -1.f;
    return static_cast<float>(static_cast<int>(q));
}

} // namespace

SnakeMap* SnakeMap::createSnakeMap() {
    return kite::createAutoreleased<SnakeMap>([](SnakeMap& map) { return map.initMap(); });
}

bool SnakeMap::initMap() {
    if (!Node::init()) return false;

    bgLayer = kite::SpriteBatchNode::create("run_bg.png");
    kite::SpriteBatchNode* borderLayer = kite::SpriteBatchNode::create("line.png");
    foodLayer = kite::SpriteBatchNode::create("particle_shape.png");
    // Eaten food leaves in constant time; the balls hardly overlap, so their order does not show.
    if (foodLayer) foodLayer->setChildrenUnordered(true);
    if (!bgLayer || !borderLayer || !foodLayer) return false;
    for (kite::SpriteBatchNode* layer : {bgLayer, borderLayer, foodLayer}) {
        layer->setAnchorPoint({0.f, 0.f});
        addChild(layer, 2);
    }

    // 26 x 26 tiles of 480 points: the view never runs off them while the player is inside.
    for (int i = -10; i <= 15; ++i) {
        for (int j = -10; j <= 15; ++j) {
            kite::Sprite* tile = kite::Sprite::createWithTexture(bgLayer->getTexture());
            if (!tile) continue;
            tile->setAnchorPoint({0.f, 0.f});
            tile->setPosition(480.f * static_cast<float>(j), 480.f * static_cast<float>(i));
            bgLayer->addChild(tile);
        }
    }

    struct Line { float rotation; kite::Vec2 at; };
    // Left, top, right, bottom; -90 degrees turns the picture's x axis upwards.
    const Line lines[] = {{-90.f, {0.f, 0.f}}, {0.f, {0.f, kArenaSize}}, {-90.f, {kArenaSize, 0.f}}, {0.f, {0.f, 0.f}}};
    for (const Line& l : lines) {
        kite::Sprite* line = kite::Sprite::createWithTexture(borderLayer->getTexture());
        if (!line) continue;
        line->setAnchorPoint({0.f, 0.f});
        line->setScaleX(720.f);
        line->setRotation(l.rotation);
        line->setPosition(l.at);
        borderLayer->addChild(line, 2);
    }

    scheduleUpdate();
    SpriteManager::getInstance()->initMap(this);
    return true;
}

void SnakeMap::update(float) {
    // Index loop: nothing here adds or removes food, but stay safe if a pulse ever did.
    const std::vector<kite::Node*>& foods = foodLayer->getChildren();
    for (size_t i = 0; i < foods.size(); ++i) {
        kite::Node* child = foods[i];
        if (child->getTag() == FoodSprite::kFoodTag) static_cast<FoodSprite*>(child)->pulse();
    }
}

kite::Vec2 SnakeMap::mapIdOf(kite::Vec2 worldPoint) { return {cellOf(worldPoint.x), cellOf(worldPoint.y)}; }

FoodSprite* SnakeMap::addFoodSprite(int mode, kite::Vec2 pos) {
    if (!foodLayer) return nullptr;
    int kind = 1;
    kite::Vec2 at;
    switch (mode) {
    case 1:
        at = randomFoodPoint();
        break;
    case 2:
        kind = 2;
        at = pos;
        break;
    case 3:
        // pos is a map id here: the replacement must land in another cell.
        do {
            at = randomFoodPoint();
        } while (mapIdOf(at) == pos);
        break;
    default:
        return nullptr;
    }

    FoodSprite* food = FoodSprite::createFoodSprite(kind);
    if (!food) return nullptr;
    food->setMapPosition(at);
    const kite::Vec2 id = food->getMapId();
    // Off the grid: the (autoreleased) ball is simply dropped.
    if (id.x < 0.f || id.y < 0.f) return nullptr;
    foodLayer->addChild(food);
    return food;
}
