#pragma once
// Input made up for scripted runs, taken the same way through the loop as a real keyboard,
// mouse and game controller's. Each platform backend that can run scripts provides one; every
// call is for the running application's main thread, false (and a log line) when refused.
#include <memory>
#include "engine/base/Math.h"
#include "engine/input/Touch.h"

namespace kite {

class InputInjector {
public:
    virtual ~InputInjector() = default;

    virtual bool key(KeyCode key, bool down) = 0;
    // The mouse pointer moves to a place (design points), no button held.
    virtual bool pointer(Vec2 design) = 0;
    // The wheel turns by notches (x right, y away from the user) where the pointer last went.
    virtual bool wheel(Vec2 notches) = 0;
    // A virtual pad's left stick (x right, y up, each -1..1) and buttons; plugged in on first use.
    virtual bool padStick(Vec2 stick) = 0;
    virtual bool padButton(PadButton button, bool down) = 0;
    virtual bool plugPad() = 0;
    virtual bool unplugPad() = 0;
    virtual bool isPadPlugged() const = 0;

    // The running backend's own (Platform::makeInputInjector).
    static std::unique_ptr<InputInjector> make();
};

} // namespace kite
