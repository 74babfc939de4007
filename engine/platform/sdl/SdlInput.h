#pragma once
// Turns SDL input events of a window into the engine's touches, keys, mouse and pad events: the
// mouse's left button is the single touch 0 (down, drag, up), each finger of a touch screen a
// touch of its own id (1, 2, ...); the mouse events SDL makes up from fingers are ignored.
// Positions map through the view's letterbox; a press on a bar is ignored, a held touch dragged
// onto a bar keeps going. The pointer's place and the wheel go to the mouse listeners. Game
// controllers are opened as they are plugged in and closed as they go; their left stick and
// buttons go to the pad listeners. Escape is KeyCode::Escape, the Android back key
// KeyCode::Back. The one place that knows SDL's key codes and controller buttons.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include "engine/input/Touch.h"
#include "engine/input/TouchTracker.h"

union SDL_Event;
struct _SDL_GameController;

namespace kite {

class EventDispatcher;
class View;

class SdlInput {
public:
    // virtualPadsOnly: open only virtual controllers (headless runs, where a pad plugged into the
    // machine must not steer a scripted run).
    explicit SdlInput(bool virtualPadsOnly = false) : virtualPadsOnly_(virtualPadsOnly) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // True when the event was input (handled here).
    bool handle(const SDL_Event& event, const View& view, EventDispatcher& events);
    // Ends every touch still held (the window lost focus or went to the background).
    void cancelAll(EventDispatcher& events);
    // Controllers open now.
    size_t padCount() const { return pads_.size(); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::set<PadButton> held;
    };
    void openPad(int deviceIndex, EventDispatcher& events);
    void closePad(int32_t instanceId, EventDispatcher& events);
    void stickChanged(EventDispatcher& events, const Pad& pad);

    bool virtualPadsOnly_ = false;
    TouchTracker touches_;
    std::map<int32_t, Pad> pads_;   // by joystick instance id
    Vec2 stick_;
};

// The engine key for an SDL key code, and back (0 for a key SDL has no code for here).
KeyCode keyCodeFor(int sdlKey);
int sdlKeyFor(KeyCode key);
// The engine button for an SDL game-controller button, and back (-1: none).
std::optional<PadButton> padButtonFor(int sdlButton);
int sdlButtonFor(PadButton button);

} // namespace kite
