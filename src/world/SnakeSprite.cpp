#include "world/SnakeSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/SoundManager.h"
#include "app/UIUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "host/Host.h"
#include "world/SnakeMap.h"
#include "world/SpriteManager.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurnStep = kPi / 18.0;
constexpr double kSnapFar = 35.0 * kPi / 18.0;
constexpr float kBoostFactor = 2.f;
constexpr float kBoostChargeFrames = 12.f;   // the charge falls due on the 13th boosted frame
constexpr int kBoostCharge = 3;
const char* const kLogTag = "SnakeSprite";

// The engine's rotation is clockwise degrees; the ball's face points along the heading.
float rotationFor(float direction) {
    const float product = -direction * 180.f;
    return static_cast<float>(static_cast<double>(product) / kPi - 90.0);
}

const char* const kInviDecoFrames[] = {
    "skin_invi_deco0.png", "skin_invi_deco1.png", "skin_invi_deco2.png", "skin_invi_deco3.png",
    "skin_invi_deco4.png", "skin_invi_deco5.png", "skin_invi_deco6.png",
};

} // namespace

SnakeSprite* SnakeSprite::createSnakeSprite(kite::Vec2 head, int skin) {
    return kite::createAutoreleased<SnakeSprite>([&](SnakeSprite& snake) { return snake.initSnake(head, skin); });
}

bool SnakeSprite::initSnake(kite::Vec2 head, int skin) {
    if (!Node::init()) return false;
    initData();
    skinType = skin;
    initHead(head);
    if (snakeBodies.empty()) return false;
    minX = maxX = head.x;
    minY = maxY = head.y;
    publishBox();
    for (int i = 1; i < kSpawnLength; ++i) addSnakeBody();
    scheduleUpdate();
    return true;
}

void SnakeSprite::initData() {
    isCanMove = true;
    snakeId = 0;
    isAI = true;
    isWuDi = false;
    isOutBorder = false;
    score = 0;
    nameIndex = 1;
    updateScale = 1.f;
    growSpeed = 1;
    randomCount = 100;
    killNum = 0;
    length = 0;
    targetDirection = 4.712389f;
    direction = 4.712389f;
    stepVector = {};
    snakeScale = kBaseScale;
    speedRate = 1.f;
    boostCounter = 0.f;
    isAlive = true;
    snakeMap = nullptr;
    publishBox();
}

void SnakeSprite::initHead(kite::Vec2 head) {
    SnakeBody* body = SnakeBody::createSnakeBody(head, -1, skinType, 1);
    if (!body) return;
    body->setRotation(rotationFor(direction));
    body->setSnakeScale(snakeScale);
    addChild(body);
    snakeBodies.emplace_back(body);
    length = 1;
}

void SnakeSprite::addSnakeBody() {
    ++length;
    adjustSnakeScale();
}

void SnakeSprite::update(float dt) {
    // The registry may take this snake out of the map during its own step.
    kite::RefPtr<SnakeSprite> keepAlive(this);
    move(dt);
}

void SnakeSprite::move(float) {
    if (!isCanMove || !isAlive) return;
    SnakeBody* head = getSnakeHead();
    if (!head) return;

    rotateDirection();
    stepVector = kite::Vec2(std::cos(direction), std::sin(direction)) * (updateScale * kStepLength);
    const kite::Vec2 p = head->getPosition();
    if (speedRate == kBoostFactor) {
        stepVector = stepVector * kBoostFactor;
        head->setPosition(p + stepVector);
        boostCounter += 1.f;
        if (boostCounter > kBoostChargeFrames) {
            if (score < kBoostCharge + 1) {
                score = 0;
                speedRate = 1.f;
            } else {
                score -= kBoostCharge;
            }
            boostCounter = 0.f;
        }
    } else {
        head->setPosition(p + stepVector);
    }
    setSnakeRect(head->getPosition());

    SpriteManager::getInstance()->doAi(this);

    // Only the player's own snake drags the camera and dies at the arena's margin.
    if (!snakeMap || isAI) return;
    const float margin = snakeScale * 32.f;
    const kite::Vec2 q = head->getPosition();
    if (q.x <= margin || q.x >= SnakeMap::kArenaSize - margin || q.y <= margin || q.y >= SnakeMap::kArenaSize - margin) {
        kite::logf(kLogTag, "你出界了");
        if (!isOutBorder) {
            isOutBorder = true;
            Host::get().showTipsDialog();
            SpriteManager::getInstance()->removeSnakeSprite(this);
        }
    } else {
        snakeMap->setPosition(snakeMap->getPosition() - stepVector);
    }
}

void SnakeSprite::rotateDirection() {
    if (targetDirection == direction) return;
    const double g = std::fabs(static_cast<double>(targetDirection) - static_cast<double>(direction));
    if (g <= kTurnStep || g >= kSnapFar) direction = targetDirection;

    // The shorter way round; exactly opposite turns clockwise (s = -1).
    double s = 0.0;
    if (targetDirection > direction) {
        s = g < kPi ? 1.0 : -1.0;
    } else if (targetDirection < direction) {
        s = g > kPi ? 1.0 : -1.0;
    }
    direction = static_cast<float>(static_cast<double>(direction) + s * kTurnStep);
    if (direction < 0.f) {
        direction = static_cast<float>(static_cast<double>(direction) + 2.0 * kPi);
    } else if (direction > 2.0 * kPi) {
        direction = static_cast<float>(static_cast<double>(direction) - 2.0 * kPi);
    }
    if (SnakeBody* head = getSnakeHead()) head->setRotation(rotationFor(direction));
}

void SnakeSprite::setSpeedRate(float rate) {
    speedRate = 1.f;
    // A snake with nothing to pay cannot boost.
    if (rate == kBoostFactor && score > 0) {
        SoundManager::getInstance()->playEffectMusic("ef_burst.mp3");
        speedRate = kBoostFactor;
    }
}

void SnakeSprite::eatFood(int kind, float foodScore) {
    score = static_cast<int>(static_cast<float>(score) + static_cast<float>(growSpeed) * foodScore);
    int n = length - 8;
    while (static_cast<double>(score) >= 1.5 * n * n + 4.5 * n) {
        if (kind == 2) {
            // Big food grows by its score rounded up; at least once, so that a worthless big
            // food cannot hold the loop for ever.
            int grown = 0;
            for (int i = 0; static_cast<float>(i) < foodScore; ++i, ++grown) addSnakeBody();
            if (grown == 0) addSnakeBody();
        } else {
            addSnakeBody();
        }
        n = length - 8;
    }
}

void SnakeSprite::setGrowUp(bool on) { growSpeed = on ? 5 : 1; }

void SnakeSprite::setLength(int n) {
    length = n;
    kite::logf(kLogTag, "SnakeSprite::setLength    %d", n);
}

void SnakeSprite::adjustSnakeScale() { setSnakeScale(static_cast<float>(0.3 + 0.02 * (length - 8))); }

void SnakeSprite::setSnakeScale(float s) {
    snakeScale = s > kMaxScale ? kMaxScale : s;
    publishBox();
    if (SnakeBody* head = getSnakeHead()) head->setSnakeScale(snakeScale);
}

void SnakeSprite::setWuDi(bool on) {
    isWuDi = on;
    SnakeBody* head = getSnakeHead();
    if (!head) return;
    kite::Node* invi = head->getChildByName("invi");
    if (on && !invi) {
        // Made once per snake, then only shown and hidden.
        kite::Sprite* bg = kite::Sprite::create("skin_invi_bg.png");
        if (!bg) return;
        bg->setName("invi");
        const kite::Size ball = head->getContentSize();
        bg->setPosition(ball.width / 2.f, ball.height / 2.f);
        bg->setRotation(180.f);
        head->addChild(bg);
        if (kite::Sprite* deco = kite::Sprite::createWithSpriteFrameName(kInviDecoFrames[0])) {
            const kite::Size ring = bg->getContentSize();
            deco->setPosition(ring.width / 2.f, ring.height / 2.f);
            bg->addChild(deco);
            if (kite::Action* spin = UIUtils::getEffectAction(7, kInviDecoFrames, 0.1f, true)) deco->runAction(spin);
        }
    } else if (invi) {
        invi->setVisible(on);
    }
}

void SnakeSprite::death() {
    isAlive = false;
    publishBox();
    isCanMove = false;
    removeFromParentAndCleanup(true);
}

SnakeBody* SnakeSprite::getSnakeHead() const { return snakeBodies.empty() ? nullptr : snakeBodies.front().get(); }

kite::Vec2 SnakeSprite::getSnakeHeadPoint() const {
    SnakeBody* head = getSnakeHead();
    return head ? head->getPosition() : kite::Vec2();
}

void SnakeSprite::setSnakeRect(kite::Vec2 p) {
    // Mostly the ball stays inside its box; only a grown box is worth publishing.
    if (p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY) return;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    publishBox();
}

void SnakeSprite::publishBox() {
    if (registryIndex >= 0) SpriteManager::getInstance()->refreshSnakeBox(*this);
}
