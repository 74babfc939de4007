#pragma once
// The on-screen stick: shown where a finger goes down (follow-touch), pushed up to its radius,
// its knob easing after the finger.
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Layer.h"

class JoyStick : public kite::Layer {
public:
    static constexpr int kBackgroundTag = 88;

    static JoyStick* create();
    static JoyStick* JoyStickWithCenter(kite::Vec2 center, float radius, kite::Sprite* thumb,
                                        kite::Sprite* background, bool followTouch);
    bool initWithCenter(kite::Vec2 center, float radius, kite::Sprite* thumb, kite::Sprite* background,
                        bool followTouch);
    const char* kindName() const override { return "JoyStick"; }

    void Active();
    void Inactive();
    void updatePos(float dt);
    kite::Vec2 getDirection() const;

    kite::Vec2 getCenterPoint() const { return centerPoint; }
    kite::Vec2 getCurrentPoint() const { return currentPoint; }
    // The finger that holds the stick, -1 when none does.
    int getTouchId() const { return touchId; }
    kite::Sprite* getThumb() const { return thumbSprite; }
    float getRadius() const { return radius; }
    // Whether the stick is on screen. NOTE: a follow-touch stick hides its knob and panel, not
    // its own node: the dispatcher skips the listeners of hidden nodes, and the stick must still
    // hear the next finger to appear under it.
    bool isShown() const { return shown; }

    // Keys, pads and the pointer push the stick as a finger held at its rim would, towards a
    // direction (a zero one holds it at its centre), without showing it; a finger on the stick
    // goes first. releasePush lets it go back.
    void pushToRim(kite::Vec2 direction);
    // The match's stick in its panel: the two pictures, centre (50, 50), radius 50.
    static void loadJoyStick(kite::Node* parent, JoyStick*& joyStick);
    void releasePush();
    // Whether anything steers with the stick now: a finger on it, or a push.
    bool isSteering() const { return shown || pushed; }
    // The mouse (touch 0) does not take the stick: with the pointer steering, clicks are for the
    // buttons only. Fingers still do.
    void setMouseIgnored(bool on) { mouseIgnored = on; }

private:
    bool onTouchBegan(const kite::Touch& touch);
    void onTouchMoved(const kite::Touch& touch);
    void onTouchEnded(const kite::Touch& touch);
    void setShown(bool on);

    kite::Vec2 centerPoint;
    kite::Vec2 currentPoint;
    bool isActive = false;
    float radius = 0.f;
    kite::Sprite* thumbSprite = nullptr;   // owned through the scene graph
    bool isFollowTouch = false;
    kite::RefPtr<kite::TouchListener> touchListener;
    int touchId = -1;
    bool shown = true;
    bool pushed = false;
    kite::Vec2 pushDirection;
    bool mouseIgnored = false;
};
