/*
 * Translates SDL's input events into calls on the engine's EventDispatcher. The handler sorts
 * events by type: pointer and finger positions are mapped to design coordinates and pass through
 * the touch tracker, keys and pad buttons are looked up in two tables, and controller events open,
 * read or close pads. Each open pad remembers which buttons it holds, so that presses and releases
 * stay paired even when it arrives or leaves with a button down. The stick position is one value
 * shared by all pads.
 */
#include "engine/platform/sdl/SdlInput.h"
#include <SDL.h>
#include <algorithm>
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"

namespace kite {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    KeyCode key;
};

// Read in both directions, and the first match wins: both Enter keys become KeyCode::Enter, but
// going back gives SDLK_RETURN because it stands before the keypad's.
constexpr KeyPair kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Back}, {SDLK_RETURN, KeyCode::Enter},
    {SDLK_KP_ENTER, KeyCode::Enter}, {SDLK_SPACE, KeyCode::Space},  {SDLK_TAB, KeyCode::Tab},
    {SDLK_F11, KeyCode::F11},       {SDLK_LEFT, KeyCode::Left},    {SDLK_RIGHT, KeyCode::Right},
    {SDLK_UP, KeyCode::Up},         {SDLK_DOWN, KeyCode::Down},
};

struct ButtonPair {
    SDL_GameControllerButton sdl;
    PadButton button;
};

// Also the list of buttons polled when a pad is opened. A button missing here is ignored
// throughout.
constexpr ButtonPair kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
};

// SDL's axes run from -32768 to 32767, so full negative divides to slightly below -1; the clamp in
// axisValue brings it back to -1.
constexpr float kAxisMax = 32767.f;

float axisValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / kAxisMax, -1.f, 1.f);
}

} // namespace

// Letters and digits are found by their distance from the first one, so SDLK_c becomes KeyCode::A
// + 2. This needs the engine's A..Z and Num0..Num9 to stay in unbroken order. Unlisted keys become
// KeyCode::Other, so there is a result for any code.
KeyCode keyCodeFor(int sdlKey) {
    for (const KeyPair& p : kKeys)
        if (p.sdl == sdlKey) return p.key;
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (sdlKey - SDLK_0));
    if (sdlKey == SDLK_BACKSPACE) return KeyCode::Backspace;
    return KeyCode::Other;
}

int sdlKeyFor(KeyCode key) {
    // BackTab is Tab with Shift held, and only the key is returned. Whoever builds an event from
    // it must add the Shift modifier, or the handler reads it as plain Tab.
    if (key == KeyCode::BackTab) return SDLK_TAB;
    for (const KeyPair& p : kKeys)
        if (p.key == key) return p.sdl;
    if (key >= KeyCode::A && key <= KeyCode::Z) return SDLK_a + (static_cast<int>(key) - static_cast<int>(KeyCode::A));
    if (key >= KeyCode::Num0 && key <= KeyCode::Num9)
        return SDLK_0 + (static_cast<int>(key) - static_cast<int>(KeyCode::Num0));
    if (key == KeyCode::Backspace) return SDLK_BACKSPACE;
    return SDLK_UNKNOWN;
}

std::optional<PadButton> padButtonFor(int sdlButton) {
    for (const ButtonPair& p : kButtons)
        if (p.sdl == sdlButton) return p.button;
    return std::nullopt;
}

int sdlButtonFor(PadButton button) {
    for (const ButtonPair& p : kButtons)
        if (p.button == button) return p.sdl;
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// Closes the controllers without sending releases; no dispatcher is at hand here.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void SdlInput::openPad(int deviceIndex, EventDispatcher& events) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (virtualPadsOnly_ && !SDL_JoystickIsVirtual(deviceIndex)) return;
    // The device index is only a place in SDL's present list and shifts as pads come and go. Later
    // events carry the instance id, so pads are stored under that.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad announced twice is opened once; a second open would raise SDL's reference count, which
    // the single close would not bring back to zero.
    if (pads_.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        logWarning("platform", "game controller %d cannot be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    logf("platform", "game controller plugged in: %s", SDL_GameControllerName(controller));
    Pad& pad = pads_[id];
    pad.controller = controller;
    // A stick already pushed or a button already held when the pad arrives counts at once.
    stickChanged(events, pad);
    for (const ButtonPair& p : kButtons) {
        if (SDL_GameControllerGetButton(controller, p.sdl)) {
            // Recorded as held, so that a button-down event still queued for the same press is not
            // sent a second time.
            pad.held.insert(p.button);
            events.padButtonPressed(p.button);
        }
    }
}

// Takes the instance id, unlike openPad. An id that was never opened, such as a real pad in a run
// with virtual pads only, does nothing.
void SdlInput::closePad(int32_t instanceId, EventDispatcher& events) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    // Copied because the erase below destroys the pad and its set, while the releases are sent
    // after it is gone from the map.
    const std::set<PadButton> held = it->second.held;
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    logf("platform", "game controller unplugged");
    // Whatever the pad held is let go, and a stick it pushed goes back to the middle.
    for (PadButton b : held) events.padButtonReleased(b);
    if (stick_ != Vec2()) {
        stick_ = Vec2();
        events.padStickMoved(stick_);
    }
    // Comes last, after the releases and the centred stick.
    events.padRemoved();
}

// Reads both axes from the controller instead of taking the one in the event, so a diagonal move
// is sent as a whole position. No dead zone is applied here.
void SdlInput::stickChanged(EventDispatcher& events, const Pad& pad) {
    // Pad y grows downwards, the design's upwards.
    const Vec2 stick(axisValue(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                     -axisValue(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
    // Each axis has its own event, and the second often finds the position already sent. The
    // comparison is with the last position of any pad, since they share it.
    if (stick == stick_) return;
    stick_ = stick;
    events.padStickMoved(stick_);
}

// The result tells whether the event is of an input type, not whether it had an effect: a right
// click or a press on a bar also gives true.
bool SdlInput::handle(const SDL_Event& e, const View& view, EventDispatcher& events) {
    // Needed for fingers only: x 0.25 on a frame 800 wide is 200. Mouse events already come in
    // window units.
    const Size frame = view.getFrameSize();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        // A second left press, for instance from another mouse, does not restart the touch being
        // held.
        if (touches_.mouseHeld()) return true;
        // A press on a letterbox bar is not on the game.
        if (!view.isOnPicture(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) return true;
        touches_.pressMouse(view.frameToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), events);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        // Sent with or without a button held, and not tested against the picture, so a drag can
        // cross the bars.
        touches_.moveMouse(view.frameToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), events);
        return true;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was ignored, such as one on a bar, ends nothing.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !touches_.mouseHeld()) return true;
        touches_.releaseMouse(view.frameToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), events);
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        // Some systems report the wheel reversed; the sign is turned back, so a flipped 1 arrives
        // as -1. The precise values keep the part steps of a touchpad.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        const Vec2 at = view.frameToDesign(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
        events.mouseScrolled(at, Vec2(e.wheel.preciseX * flip, e.wheel.preciseY * flip));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 of the window.
        const float fx = e.tfinger.x * frame.width, fy = e.tfinger.y * frame.height;
        const Vec2 at = view.frameToDesign(fx, fy);
        if (e.type == SDL_FINGERDOWN) {
            // Only the press is tested against the picture. Moves and lifts go through from
            // anywhere, so a finger that slid onto a bar still ends its touch.
            if (view.isOnPicture(fx, fy)) touches_.pressFinger(e.tfinger.fingerId, at, events);
        } else if (e.type == SDL_FINGERMOTION) {
            touches_.moveFinger(e.tfinger.fingerId, at, events);
        } else {
            touches_.liftFinger(e.tfinger.fingerId, at, false, events);
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Repeats are dropped, so a key held down gives one press.
        if (e.key.repeat) return true;
        KeyCode key = keyCodeFor(e.key.keysym.sym);
        if (key == KeyCode::Tab && (e.key.keysym.mod & KMOD_SHIFT) != 0) key = KeyCode::BackTab;
        if (e.type == SDL_KEYDOWN)
            events.keyPressed(key);
        else
            events.keyReleased(key);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For this event the field holds a device index; for the removal below it holds an
        // instance id.
        openPad(e.cdevice.which, events);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        closePad(e.cdevice.which, events);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads_.find(e.caxis.which);
        // The right stick and the triggers are axes too and are left out here.
        if (it != pads_.end() && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
            stickChanged(events, it->second);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = pads_.find(e.cbutton.which);
        const std::optional<PadButton> button = padButtonFor(e.cbutton.button);
        // Drops events of pads that were not opened and buttons outside the table.
        if (it == pads_.end() || !button) return true;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            // Sent only if the button was not yet held on this pad, which openPad may already have
            // recorded. The release below needs it to be held in the same way. Two pads holding
            // the same button each send their own press and release.
            if (it->second.held.insert(*button).second) events.padButtonPressed(*button);
        } else if (it->second.held.erase(*button)) {
            events.padButtonReleased(*button);
        }
        return true;
    }
    default:
        return false;
    }
}

// Covers the mouse and finger touches only; held pad buttons and the stick position are left as
// they are.
void SdlInput::cancelAll(EventDispatcher& events) { touches_.cancelAll(events); }

} // namespace kite
