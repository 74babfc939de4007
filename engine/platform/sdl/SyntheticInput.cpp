/*
 * Turns scripted keys, pointer moves, wheel notches and pad changes into SDL input. Keyboard and
 * mouse calls fill an SDL event and queue it through one helper, while pad calls set the state of
 * a virtual joystick that SDL itself reads and reports. The last pointer place is shared: moves
 * derive their relative motion from it and the wheel reports it as the mouse position. The pad
 * handle is made by the first call that needs it and lasts until it is unplugged or the object is
 * destroyed.
 */
#include "engine/platform/sdl/SyntheticInput.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlInput.h"

namespace kite {
namespace {

constexpr const char* kLogTag = "input";

bool push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    // Only a negative result is an error. SDL returns 0 when an event filter drops the event, and
    // that still counts as success here.
    if (SDL_PushEvent(&e) < 0) {
        logWarning(kLogTag, "input event not queued: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Clamping first keeps the product within -32767..32767, so the cast cannot overflow. For example
// 0.5 gives 16383.5, rounded to 16384, and 3.0 gives 32767.
Sint16 axisValue(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }

} // namespace

SyntheticInput::~SyntheticInput() { unplugPad(); }

bool SyntheticInput::key(KeyCode key, bool down) {
    const int sdlKey = sdlKeyFor(key);
    if (sdlKey == SDLK_UNKNOWN) {
        logWarning(kLogTag, "no keyboard key for this key code");
        return false;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    // The modifier travels inside the event itself, on press and release alike; no separate shift
    // key event is queued.
    if (key == KeyCode::BackTab) e.key.keysym.mod = KMOD_LSHIFT;
    return push(e);
}

bool SyntheticInput::pointerIn(Vec2 design, const View* view) {
    if (!view) view = Director::getInstance()->getView();
    if (!view) return false;
    const Vec2 at = view->designToFrame(design);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(std::lround(at.x));
    e.motion.y = static_cast<Sint32>(std::lround(at.y));
    // Measured from the last place in whole window pixels: a move from (100, 50) to (130, 45)
    // reports (30, -5).
    e.motion.xrel = e.motion.x - static_cast<Sint32>(pointerAt_.x);
    e.motion.yrel = e.motion.y - static_cast<Sint32>(pointerAt_.y);
    pointerAt_ = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    return push(e);
}

bool SyntheticInput::wheel(Vec2 notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.preciseX = notches.x;
    e.wheel.preciseY = notches.y;
    // The whole-number fields drop the fraction: 1.5 notches give 1 here and 0.5 gives 0, so small
    // turns show only in the precise fields.
    e.wheel.x = static_cast<Sint32>(notches.x);
    e.wheel.y = static_cast<Sint32>(notches.y);
    e.wheel.mouseX = static_cast<Sint32>(pointerAt_.x);
    e.wheel.mouseY = static_cast<Sint32>(pointerAt_.y);
    return push(e);
}

bool SyntheticInput::plugPad() {
    if (pad_) return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Full SDL controller counts let the controller's axis numbers serve directly as joystick axis
    // numbers in padStick().
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        logWarning(kLogTag, "virtual pad not attached: %s", SDL_GetError());
        return false;
    }
    // Held open here so that SDL keeps reading it and reports its changes.
    pad_ = SDL_JoystickOpen(index);
    if (!pad_) {
        logWarning(kLogTag, "virtual pad not opened: %s", SDL_GetError());
        // Without a handle unplugPad() could not find this device later, so it is detached at
        // once.
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    return true;
}

bool SyntheticInput::unplugPad() {
    if (!pad_) return false;
    // Once SDL's joysticks are shut down the pad is gone with them.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        pad_ = nullptr;
        return false;
    }
    // The id is read while the handle is still open. Detaching needs a device index, and indexes
    // shift as devices come and go, so the loop finds the current one by id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
    }
    return false;
}

bool SyntheticInput::padStick(Vec2 stick) {
    // The pad is plugged in if need be. A stick pushed fully up, (0, 1), sets the vertical axis to
    // -32767; if the horizontal axis is refused, the vertical one is not set.
    if (!plugPad()) return false;
    // Pad y grows downwards.
    return SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, axisValue(stick.x)) == 0 &&
           SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, axisValue(-stick.y)) == 0;
}

bool SyntheticInput::padButton(PadButton button, bool down) {
    if (!plugPad()) return false;
    return SDL_JoystickSetVirtualButton(pad_, sdlButtonFor(button), down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

} // namespace kite
