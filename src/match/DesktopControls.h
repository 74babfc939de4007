#pragma once
// The match's keyboard, game-controller and pointer controls, on top of the touch ones. Steering
// pushes the joystick to its rim (arrow keys or WASD, eight directions; the pad's left stick at
// its real angle past a dead zone; with "follow the pointer" on, the pointer's direction from the
// screen centre), so that the stick's own rules steer. Each of the five buttons has a key and a
// pad button whose press and release are a tap on it through its own touch path. P, Escape and
// the pad's Start toggle the pause panel (see GameLayer::togglePause); a controller unplugged
// opens it.
#include <array>
#include <optional>
#include <set>
#include "engine/base/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

class GameLayer;
class JoyStick;

class DesktopControls : public kite::Node {
public:
    struct ButtonBinding {
        const char* button;    // the HUD button's node name
        kite::KeyCode key;
        kite::PadButton pad;
    };
    static constexpr std::array<ButtonBinding, 5> kBindings{{
        {"btn_release", kite::KeyCode::Space, kite::PadButton::A},           // speed-up
        {"btn_addSpeed", kite::KeyCode::E, kite::PadButton::X},              // spit food
        {"btn_spitbody", kite::KeyCode::Q, kite::PadButton::B},              // split
        {"btn_wudi", kite::KeyCode::F, kite::PadButton::LeftShoulder},       // shield
        {"btn_chengzhang", kite::KeyCode::G, kite::PadButton::RightShoulder}, // grow
    }};
    // The stick leans less than this: it is at rest.
    static constexpr float kStickDeadZone = 0.25f;

    // `game` owns the controls (they are its child) and outlives them.
    static DesktopControls* create(GameLayer* game, JoyStick* stick);
    bool initWith(GameLayer* game, JoyStick* stick);
    const char* kindName() const override { return "DesktopControls"; }
    void update(float dt) override;

    // "Follow the pointer": the program's choice, for every match from now on (and the running one).
    static void setFollowPointer(bool on);
    static bool isFollowPointer();

    // The direction the keys, the pad and the pointer ask for now; nullopt when none steers.
    std::optional<kite::Vec2> wantedDirection() const;

private:
    void onKey(kite::KeyCode key, bool down);
    void onPadButton(kite::PadButton button, bool down);
    void onStick(kite::Vec2 stick);
    void pressButton(const char* name, bool down);
    void refreshSteering();

    GameLayer* game = nullptr;   // back-reference: the parent
    JoyStick* stick = nullptr;   // owned through the scene graph, a sibling's child
    std::set<kite::KeyCode> heldKeys;
    kite::Vec2 padStick;
    bool pointerKnown = false;
    kite::Vec2 pointerAt;
};
