#include "match/DesktopControls.h"

#include "screen/UIUtils.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "match/GameLayer.h"
#include "match/JoyStick.h"

namespace {

bool followPointer = false;

// Steering keys and the way each pushes (x right, y up).
struct SteerKey {
    kite::KeyCode key;
    kite::Vec2 way;
};
constexpr SteerKey kSteerKeys[] = {
    {kite::KeyCode::Left, {-1.f, 0.f}}, {kite::KeyCode::A, {-1.f, 0.f}},
    {kite::KeyCode::Right, {1.f, 0.f}}, {kite::KeyCode::D, {1.f, 0.f}},
    {kite::KeyCode::Up, {0.f, 1.f}},    {kite::KeyCode::W, {0.f, 1.f}},
    {kite::KeyCode::Down, {0.f, -1.f}}, {kite::KeyCode::S, {0.f, -1.f}},
};

const SteerKey* steerKey(kite::KeyCode key) {
    for (const SteerKey& k : kSteerKeys)
        if (k.key == key) return &k;
    return nullptr;
}

} // namespace

void DesktopControls::setFollowPointer(bool on) { followPointer = on; }
bool DesktopControls::isFollowPointer() { return followPointer; }

DesktopControls* DesktopControls::create(GameLayer* game, JoyStick* stick) {
    return kite::createAutoreleased<DesktopControls>([&](DesktopControls& c) { return c.initWith(game, stick); });
}

bool DesktopControls::initWith(GameLayer* gameIn, JoyStick* stickIn) {
    if (!Node::init() || !gameIn) return false;
    game = gameIn;
    stick = stickIn;
    kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
    auto* keys = kite::KeyListener::create();
    auto* pad = kite::PadListener::create();
    auto* mouse = kite::MouseListener::create();
    if (!keys || !pad || !mouse) return false;
    // The listeners go with this node, so `this` stays valid in them.
    keys->onKeyPressed = [this](kite::KeyCode k) { onKey(k, true); };
    keys->onKeyReleased = [this](kite::KeyCode k) { onKey(k, false); };
    pad->onButtonPressed = [this](kite::PadButton b) { onPadButton(b, true); };
    pad->onButtonReleased = [this](kite::PadButton b) { onPadButton(b, false); };
    pad->onStickMoved = [this](kite::Vec2 s) { onStick(s); };
    // A player whose controller went away cannot steer: the match waits on its pause panel.
    pad->onPadRemoved = [this] { game->pauseForLeftWindow(); };
    mouse->onMouseMoved = [this](kite::Vec2 at) {
        pointerKnown = true;
        pointerAt = at;
    };
    events.addEventListenerWithSceneGraphPriority(keys, this);
    events.addEventListenerWithSceneGraphPriority(pad, this);
    events.addEventListenerWithSceneGraphPriority(mouse, this);
    scheduleUpdate();
    return true;
}

void DesktopControls::update(float) {
    // The setting may change during a match; the pointer moves without telling the stick.
    if (stick) stick->setMouseIgnored(followPointer);
    if (followPointer) refreshSteering();
}

std::optional<kite::Vec2> DesktopControls::wantedDirection() const {
    kite::Vec2 keys;
    bool anyKey = false;
    for (const SteerKey& k : kSteerKeys) {
        if (!heldKeys.count(k.key)) continue;
        anyKey = true;
        keys = keys + k.way;
    }
    // Arrows and letters of one way do not add up: each axis is -1, 0 or 1.
    keys.x = keys.x > 0.f ? 1.f : keys.x < 0.f ? -1.f : 0.f;
    keys.y = keys.y > 0.f ? 1.f : keys.y < 0.f ? -1.f : 0.f;
    // Opposite keys cancel out: the ball goes on as it was.
    if (anyKey && keys != kite::Vec2()) return keys;
    if (padStick.length() >= kStickDeadZone) return padStick;
    if (followPointer && pointerKnown) {
        const kite::Size screen = kite::Director::getInstance()->getVisibleSize();
        return pointerAt - kite::Vec2(screen.width / 2, screen.height / 2);
    }
    return std::nullopt;
}

void DesktopControls::refreshSteering() {
    if (!stick) return;
    if (const std::optional<kite::Vec2> way = wantedDirection())
        stick->pushToRim(*way);
    else
        stick->releasePush();
}

void DesktopControls::pressButton(const char* name, bool down) {
    auto* button = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(game, name));
    if (!button) return;
    if (!down) {
        button->pressUp();
        return;
    }
    // Only while the match runs: behind the pause and end panels the HUD is out of reach.
    if (!game->getIsPause() && !game->getIsGameOver()) button->pressDown();
}

void DesktopControls::onKey(kite::KeyCode key, bool down) {
    if (steerKey(key)) {
        if (down)
            heldKeys.insert(key);
        else
            heldKeys.erase(key);
        refreshSteering();
        return;
    }
    for (const ButtonBinding& b : kBindings) {
        if (b.key == key) pressButton(b.button, down);
    }
}

void DesktopControls::onPadButton(kite::PadButton button, bool down) {
    if (button == kite::PadButton::Start) {
        if (!down) game->togglePause();
        return;
    }
    for (const ButtonBinding& b : kBindings) {
        if (b.pad == button) pressButton(b.button, down);
    }
}

void DesktopControls::onStick(kite::Vec2 s) {
    padStick = s;
    refreshSteering();
}
