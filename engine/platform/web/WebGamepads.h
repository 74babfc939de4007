#pragma once
// Game controllers in the browser (the Gamepad API), read once a frame: pads with the standard
// mapping give the engine's pad buttons and the left stick, as the desktop's controllers do.
// A pad that goes away lets go of what it held.
#include <map>
#include <set>
#include "engine/base/Math.h"
#include "engine/input/Touch.h"

namespace kite {

class EventDispatcher;

class WebGamepads {
public:
    void poll(EventDispatcher& events);

private:
    struct Pad {
        std::set<PadButton> held;
        Vec2 stick;
    };
    void release(Pad& pad, EventDispatcher& events);
    std::map<long, Pad> pads_;
    Vec2 stick_;
};

} // namespace kite
