/*
 * Turns a finger, or a push from other input, into a steering direction. The touch and push
 * handlers write currentPoint at once and getDirection reads it relative to centerPoint; the knob
 * picture eases after it in updatePos, so steering does not wait for the drawing. touchId ties the
 * stick to one finger, while pushed and pushDirection remember a push so that it can resume when a
 * follow-touch stick is let go. Both points are in the stick's own node space.
 */
#include "match/JoyStick.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/input/EventDispatcher.h"

namespace {
constexpr int kThumbOrder = 1;
constexpr int kBackgroundOrder = 0;
constexpr float kThumbEasing = 0.5f;
const char* const kUpdateKey = "JoyStick.updatePos";
}

JoyStick* JoyStick::create() {
    return kite::createAutoreleased<JoyStick>([](JoyStick& stick) { return stick.init(); });
}

JoyStick* JoyStick::JoyStickWithCenter(kite::Vec2 center, float radius, kite::Sprite* thumb,
                                       kite::Sprite* background, bool followTouch) {
    JoyStick* stick = create();
    if (stick && !stick->initWithCenter(center, radius, thumb, background, followTouch)) return nullptr;
    return stick;
}

bool JoyStick::initWithCenter(kite::Vec2 center, float radiusIn, kite::Sprite* thumb,
                              kite::Sprite* background, bool followTouch) {
    if (!thumb || !background) return false;
    isFollowTouch = followTouch;
    isActive = false;
    radius = radiusIn;
    // A follow-touch stick ignores the given centre and starts at the origin; onTouchBegan then
    // puts the centre under the finger.
    centerPoint = followTouch ? kite::Vec2() : center;
    currentPoint = centerPoint;

    thumbSprite = thumb;
    thumb->setPosition(centerPoint);
    background->setPosition(centerPoint);
    background->setTag(kBackgroundTag);
    addChild(thumb, kThumbOrder);
    addChild(background, kBackgroundOrder);
    // Both pictures must be in place by now: setShown finds the panel among the children by its
    // tag.
    if (isFollowTouch) setShown(false);

    touchListener = kite::TouchListener::create();
    touchListener->setSwallowTouches(false);
    touchListener->onBegan = [this](const kite::Touch& t) { return onTouchBegan(t); };
    touchListener->onMoved = [this](const kite::Touch& t) { onTouchMoved(t); };
    touchListener->onEnded = [this](const kite::Touch& t) { onTouchEnded(t); };
    // A cancelled touch (focus lost mid-drag) must not leave the stick pushed and steering.
    touchListener->onCancelled = [this](const kite::Touch& t) { onTouchEnded(t); };
    kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
        touchListener.get(), this);

    Active();
    touchId = -1;
    return true;
}

void JoyStick::Active() {
    if (isActive) return;
    isActive = true;
    schedule([this](float dt) { updatePos(dt); }, 0.f, kUpdateKey);
}

// Stops the easing and makes onTouchBegan refuse new fingers. onTouchMoved and onTouchEnded don't
// test isActive, so a finger already on the stick can still lift and free it.
void JoyStick::Inactive() {
    if (!isActive) return;
    isActive = false;
    unschedule(kUpdateKey);
}

// Covers half the remaining way on each call, whatever the time step: a knob 40 from its target is
// 20 away after one call, then 10, then 5.
void JoyStick::updatePos(float) {
    if (!thumbSprite) return;
    kite::Vec2 p = thumbSprite->getPosition();
    thumbSprite->setPosition(p + (currentPoint - p) * kThumbEasing);
}

// Gives a unit vector, so how far the stick is pushed is lost: an offset of (30, 40) has length 50
// and becomes (0.6, 0.8). At the centre the result is zero, which avoids dividing by a zero
// length.
kite::Vec2 JoyStick::getDirection() const {
    kite::Vec2 d = currentPoint - centerPoint;
    float len = d.length();
    if (len == 0.f) return {};
    return d * (1.f / len);
}


void JoyStick::setShown(bool on) {
    shown = on;
    if (thumbSprite) thumbSprite->setVisible(on);
    if (kite::Node* bg = getChildByTag(kBackgroundTag)) bg->setVisible(on);
}

bool JoyStick::onTouchBegan(const kite::Touch& touch) {
    if (!isActive) return false;
    // The stick belongs to the finger that took it until that finger lifts: a second one must
    // neither move it nor re-centre it (a thumb on a button, or a palm on the glass).
    if (touchId != -1) return false;
    if (mouseIgnored && touch.id == 0) return false;
    kite::Vec2 p = convertToNodeSpace(touch.location);
    if (!isFollowTouch && p.distance(centerPoint) > radius) return false;
    touchId = touch.id;
    currentPoint = p;
    if (isFollowTouch) {
        setShown(true);
        centerPoint = p;
        // Set directly, or the knob would ease across from where it last stood.
        thumbSprite->setPosition(p);
        if (kite::Node* bg = getChildByTag(kBackgroundTag)) bg->setPosition(p);
    }
    return true;
}

void JoyStick::onTouchMoved(const kite::Touch& touch) {
    if (touch.id != touchId) return;
    kite::Vec2 p = convertToNodeSpace(touch.location);
    kite::Vec2 d = p - centerPoint;
    float len = d.length();
    // Past the rim the direction is kept and the length cut: with radius 50, an offset of (60, 80)
    // has length 100 and is halved to (30, 40).
    if (len > radius) {
        currentPoint = centerPoint + d * (radius / len);
    } else {
        currentPoint = p;
    }
}

void JoyStick::onTouchEnded(const kite::Touch& touch) {
    if (touch.id != touchId) return;
    currentPoint = centerPoint;
    // Must come before the test below, which resumes a held push only once the stick is hidden.
    if (isFollowTouch) setShown(false);
    touchId = -1;
    // A key still held takes the stick back.
    if (pushed && !shown) pushToRim(pushDirection);
}

void JoyStick::pushToRim(kite::Vec2 direction) {
    pushed = true;
    pushDirection = direction;
    // The push is already recorded above, so onTouchEnded can apply it later; the finger's point
    // stays as it is.
    if (shown && isFollowTouch) return;
    const float len = direction.length();
    currentPoint = len > 0.f ? centerPoint + direction * (radius / len) : centerPoint;
}

void JoyStick::releasePush() {
    if (!pushed) return;
    pushed = false;
    pushDirection = kite::Vec2();
    if (!(shown && isFollowTouch)) currentPoint = centerPoint;
}

void JoyStick::loadJoyStick(kite::Node* parent, JoyStick*& joyStick) {
    joyStick = nullptr;
    if (!parent) {
        kite::logWarning("ui", "loadRocker: no parent for the joystick");
        return;
    }
    kite::Sprite* thumb = kite::Sprite::create("run_move_point.png");
    kite::Sprite* background = kite::Sprite::create("run_move_panel.png");
    if (!thumb || !background) return;
    joyStick = JoyStick::JoyStickWithCenter(kite::Vec2(50.f, 50.f), 50.f, thumb, background, true);
    if (joyStick) parent->addChild(joyStick);
}
