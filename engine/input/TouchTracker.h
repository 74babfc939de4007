#pragma once
// The touches a backend's input holds, as the engine numbers them: the mouse's left button is
// touch 0, each finger of a touch screen a touch of its own id, the smallest free from 1, kept
// until it lifts. Each call passes the change on to the EventDispatcher.
#include <cstdint>
#include <map>
#include "engine/base/Math.h"

namespace kite {

class EventDispatcher;

class TouchTracker {
public:
    bool mouseHeld() const { return mouseHeld_; }
    // Where the mouse last was (design points).
    Vec2 mouseAt() const { return mouseAt_; }
    // The pointer moved, button held or not (hovering).
    void moveMouse(Vec2 at, EventDispatcher& events);
    void pressMouse(Vec2 at, EventDispatcher& events);
    void releaseMouse(Vec2 at, EventDispatcher& events);

    // A finger of the platform's own numbering.
    bool holds(int64_t finger) const { return fingers_.count(finger) != 0; }
    // Ignored when the finger is already held.
    void pressFinger(int64_t finger, Vec2 at, EventDispatcher& events);
    // Ignored unless the finger is held.
    void moveFinger(int64_t finger, Vec2 at, EventDispatcher& events);
    // Ended (or cancelled) where it lifted; ignored unless the finger is held.
    void liftFinger(int64_t finger, Vec2 at, bool cancelled, EventDispatcher& events);
    // Cancels every touch still held, the mouse's first (focus lost, background).
    void cancelAll(EventDispatcher& events);

private:
    bool mouseHeld_ = false;
    Vec2 mouseAt_;
    // Platform finger to engine id, and each held id's last place.
    std::map<int64_t, int> fingers_;
    std::map<int, Vec2> held_;
};

} // namespace kite
