/*
 * Builds one node holding a single head body and copies the ball's position, heading and scale
 * onto that head at each show(), while the shield is made on first need and toggled afterwards.
 */
#include "world/SnakeSprite.h"

#include <numbers>

#include "screen/UIUtils.h"
#include "engine/media/Sprite.h"

namespace {

const char* const kInviDecoFrames[] = {
    "skin_invi_deco0.png", "skin_invi_deco1.png", "skin_invi_deco2.png", "skin_invi_deco3.png",
    "skin_invi_deco4.png", "skin_invi_deco5.png", "skin_invi_deco6.png",
};

} // namespace

// Negation turns counterclockwise radians into clockwise degrees, and the extra -90 fits art that
// faces down when unrotated: heading 0 gives -90, pi/2 gives -180.
float SnakeSprite::rotationFor(float direction) {
    const float product = -direction * 180.f;
    return static_cast<float>(static_cast<double>(product) / std::numbers::pi - 90.0);
}

SnakeSprite* SnakeSprite::createSnakeSprite(const sim::Ball& ball, float drawScale) {
    return kite::createAutoreleased<SnakeSprite>([&](SnakeSprite& snake) { return snake.initSnake(ball, drawScale); });
}

bool SnakeSprite::initSnake(const sim::Ball& ball, float drawScale) {
    if (!Node::init()) return false;
    key = ball.key;
    head = SnakeBody::createSnakeBody(ball.position, -1, ball.skin, 1);
    if (!head) return false;
    addChild(head);
    // Needs head, so it comes after the head is created and attached.
    show(ball, drawScale);
    return true;
}

void SnakeSprite::show(const sim::Ball& ball, float drawScale) {
    head->setPosition(ball.position);
    head->setRotation(rotationFor(ball.direction));
    head->setSnakeScale(drawScale);
    // Acts only when the guard state changes, not every frame.
    if (ball.guarded() != shielded) setShielded(ball.guarded());
}

void SnakeSprite::setShielded(bool on) {
    shielded = on;
    // Found again by the name set below; without that name each new shield would add another
    // sprite.
    kite::Node* invi = head->getChildByName("invi");
    if (on && !invi) {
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
            // The 7 must match the number of entries in kInviDecoFrames.
            if (kite::Action* spin = UIUtils::getEffectAction(7, kInviDecoFrames, 0.1f, true)) deco->runAction(spin);
        }
    } else if (invi) {
        invi->setVisible(on);
    }
}
