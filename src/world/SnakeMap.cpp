#include "world/SnakeMap.h"

#include <algorithm>

#include "engine/media/Sprite.h"
#include "sim/Camera.h"
#include "world/FoodSprite.h"
#include "world/SnakeSprite.h"

namespace {
constexpr int kPlayerZ = 100;
constexpr int kAiZ = 3;
// The share of the way to the wanted zoom covered each frame: a change settles in about a second.
constexpr float kZoomEase = 0.06f;

// The ball picture's scale for a ball's drawn size (the picture's radius is 128 points).
float drawScale(const sim::Ball& b, const sim::Rules& rules) { return sim::Camera::drawnRadius(b, rules) / 128.f; }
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

void SnakeMap::addFood(const sim::World& world, sim::FoodKey key, bool spat) {
    const sim::Food* f = world.findFood(key);
    if (!f) return;   // eaten in the step that made it
    FoodSprite* sprite = FoodSprite::createFoodSprite(*f, foodLayer->getTexture());
    if (!sprite) return;
    foodLayer->addChild(sprite);
    food[key] = sprite;
    if (spat) {
        // Thrown before this frame's pulse ran: it takes that pulse now.
        sprite->pulse();
        flying.push_back(sprite);
    }
}

void SnakeMap::addBall(const sim::World& world, sim::BallKey key) {
    const sim::Ball* b = world.findBall(key);
    if (!b) return;
    SnakeSprite* sprite = SnakeSprite::createSnakeSprite(*b, drawScale(*b, world.rules()));
    if (!sprite) return;
    addChild(sprite, b->ai ? kAiZ : kPlayerZ);
    balls[key] = sprite;
}

void SnakeMap::sync(const sim::World& world) {
    for (const sim::Event& e : world.events()) {
        switch (e.kind) {
        case sim::EventKind::FoodSpawned:
            addFood(world, e.food, e.flag);
            break;
        case sim::EventKind::FoodEaten:
            if (auto it = food.find(e.food); it != food.end()) {
                FoodSprite* sprite = it->second;
                food.erase(it);
                flying.erase(std::remove(flying.begin(), flying.end(), sprite), flying.end());
                sprite->removeFood(e.at);
            }
            break;
        case sim::EventKind::BallSpawned:
            addBall(world, e.ball);
            break;
        case sim::EventKind::BallsMerged:
        case sim::EventKind::BallDied:
            // A dead AI ball leaves the map; the player's stays where it died.
            if (auto it = balls.find(e.ball); it != balls.end() && !world.findBall(e.ball)) {
                it->second->removeFromParentAndCleanup(true);
                balls.erase(it);
            }
            break;
        default:
            break;
        }
    }
    for (const sim::Ball& b : world.balls())
        if (auto it = balls.find(b.key); it != balls.end()) it->second->show(b, drawScale(b, world.rules()));
    size_t kept = 0;
    for (FoodSprite* sprite : flying) {
        const sim::Food* f = world.findFood(sprite->getKey());
        if (!f) continue;
        sprite->setPosition(f->position);
        if (f->flying) flying[kept++] = sprite;
    }
    flying.resize(kept);
    if (!world.isChallenge()) {
        setPosition(world.scroll());
        return;
    }
    // The player's ball stays in the middle of the screen while the view widens with it.
    const sim::Ball* p = world.player();
    if (!p) return;   // an online room not yet seen
    const float wanted = sim::Camera::zoomFor(p->radius(), world.rules());
    zoom = zoom == 0.f ? wanted : zoom + (wanted - zoom) * kZoomEase;
    setScale(zoom);
    const kite::Vec2 middle{sim::Camera::kScreenWidth / 2.f, sim::Camera::kScreenHeight / 2.f};
    setPosition(middle - p->position * zoom);
}

void SnakeMap::rebuild(const sim::World& world) {
    for (auto& [key, sprite] : balls) sprite->removeFromParentAndCleanup(true);
    balls.clear();
    // Eaten food still sliding away goes too: the food layer holds nothing else.
    foodLayer->removeAllChildrenWithCleanup(true);
    food.clear();
    flying.clear();
    const std::vector<sim::Food>& slots = world.foodSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!world.isFoodSlotUsed(i)) continue;
        FoodSprite* sprite = FoodSprite::createFoodSprite(slots[i], foodLayer->getTexture());
        if (!sprite) continue;
        foodLayer->addChild(sprite);
        food[slots[i].key] = sprite;
        if (slots[i].flying) flying.push_back(sprite);
    }
    for (const sim::Ball& b : world.balls()) {
        if (!b.listed) continue;
        addBall(world, b.key);
        if (SnakeSprite* s = findBall(b.key)) s->show(b, drawScale(b, world.rules()));
    }
    // Only Challenge's view zooms.
    if (!world.isChallenge()) {
        zoom = 0.f;
        setScale(1.f);
    }
    setPosition(world.scroll());
}

void SnakeMap::showShield(const sim::World& world) {
    for (const sim::Ball& b : world.balls())
        if (!b.ai)
            if (SnakeSprite* s = findBall(b.key)) s->setShielded(true);
}

SnakeSprite* SnakeMap::findBall(sim::BallKey key) const {
    auto it = balls.find(key);
    return it == balls.end() ? nullptr : it->second;
}

FoodSprite* SnakeMap::findFood(sim::FoodKey key) const {
    auto it = food.find(key);
    return it == food.end() ? nullptr : it->second;
}
