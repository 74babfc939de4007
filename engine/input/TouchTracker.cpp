/*
 * Turns mouse and finger changes into numbered touches and passes each on to the EventDispatcher
 * at once. The held state is updated before the dispatcher is called, so a callback that comes
 * back here sees the new state.
 */
#include "engine/input/TouchTracker.h"
#include "engine/input/EventDispatcher.h"

namespace kite {

void TouchTracker::moveMouse(Vec2 at, EventDispatcher& events) {
    mouseAt_ = at;
    events.mouseMoved(at);
    if (mouseHeld_) events.touchMoved(0, at);
}

void TouchTracker::pressMouse(Vec2 at, EventDispatcher& events) {
    mouseHeld_ = true;
    mouseAt_ = at;
    events.touchBegan(0, at);
}

void TouchTracker::releaseMouse(Vec2 at, EventDispatcher& events) {
    mouseHeld_ = false;
    mouseAt_ = at;
    events.touchEnded(0, at);
}

void TouchTracker::pressFinger(int64_t finger, Vec2 at, EventDispatcher& events) {
    if (holds(finger)) return;
    // Smallest free id from 1: id 0 is the mouse.
    int id = 1;
    while (held_.count(id)) ++id;
    // With ids 1 and 3 held, a new finger gets 2. Both maps gain and lose a finger together.
    fingers_[finger] = id;
    held_[id] = at;
    events.touchBegan(id, at);
}

void TouchTracker::moveFinger(int64_t finger, Vec2 at, EventDispatcher& events) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    held_[it->second] = at;
    events.touchMoved(it->second, at);
}

void TouchTracker::liftFinger(int64_t finger, Vec2 at, bool cancelled, EventDispatcher& events) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const int id = it->second;
    fingers_.erase(it);
    held_.erase(id);
    if (cancelled) events.touchCancelled(id, at);
    else events.touchEnded(id, at);
}

void TouchTracker::cancelAll(EventDispatcher& events) {
    if (mouseHeld_) {
        mouseHeld_ = false;
        events.touchCancelled(0, mouseAt_);
    }
    // Copied and cleared first, since a callback may press a finger and change the maps during the
    // loop. The cancels go out by rising id.
    const std::map<int, Vec2> held = held_;
    fingers_.clear();
    held_.clear();
    for (const auto& [id, at] : held) events.touchCancelled(id, at);
}

} // namespace kite
