#pragma once
// Input made up for scripted runs and tests, put on SDL's event queue as a real keyboard, mouse
// and game controller would, so that it takes the same way through the loop (SdlInput) as the
// hardware's. The pad is an SDL virtual game controller, plugged in on first use. Every call is
// for the running application's main thread; false (and a log line) when SDL refuses.
#include "engine/base/Math.h"
#include "engine/input/Touch.h"

struct _SDL_Joystick;

namespace kite {

class View;

class SyntheticInput {
public:
    SyntheticInput() = default;
    ~SyntheticInput();
    SyntheticInput(const SyntheticInput&) = delete;
    SyntheticInput& operator=(const SyntheticInput&) = delete;

    bool key(KeyCode key, bool down);
    // The mouse pointer moves to a place (design points), no button held; the place is mapped
    // to window pixels by `view` (default: the Director's).
    bool pointer(Vec2 design, const View* view = nullptr);
    // The wheel turns by notches (x right, y away from the user) where the pointer last went.
    bool wheel(Vec2 notches);
    // The virtual pad's left stick (x right, y up, each -1..1) and buttons.
    bool padStick(Vec2 stick);
    bool padButton(PadButton button, bool down);
    bool plugPad();
    bool unplugPad();
    bool isPadPlugged() const { return pad_ != nullptr; }

private:
    _SDL_Joystick* pad_ = nullptr;
    Vec2 pointerAt_;   // window pixels
};

} // namespace kite
