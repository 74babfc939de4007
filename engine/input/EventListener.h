#pragma once
// Listeners belong to a node: they are asked only while the node is running, visible in the tree
// and not paused, and they go away with the node's cleanup.
#include <functional>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace kite {
class Node;

class EventListener : public Ref {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

protected:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
    bool enabled_ = true;
    int fixedPriority_ = 0;
    bool removed_ = false;
    // Still in the dispatcher's list (a removal during dispatch leaves it there until the end).
    bool registered_ = false;
    bool paused_ = false;
};

// One touch at a time per call: began returns whether the listener claims the touch; only a
// claimer receives that touch's moved, ended and cancelled. A swallowing claimer hides the
// touch from the listeners asked after it.
class TouchListener : public EventListener {
public:
    static TouchListener* create();
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

// The mouse pointer apart from its left button (which is touch 0): where it is, with or without a
// button held, and the wheel turned over a place (amount in notches, x right, y away from the user).
class MouseListener : public EventListener {
public:
    static MouseListener* create();
    std::function<void(Vec2 location)> onMouseMoved;
    std::function<void(Vec2 location, Vec2 amount)> onMouseScrolled;
};

// Game controllers, all heard as one: the left stick (x right, y up, each -1..1, no dead zone)
// and the buttons.
class PadListener : public EventListener {
public:
    static PadListener* create();
    std::function<void(PadButton)> onButtonPressed;
    std::function<void(PadButton)> onButtonReleased;
    std::function<void(Vec2 stick)> onStickMoved;
    // A controller went away (unplugged, out of battery), after what it held was let go.
    std::function<void()> onPadRemoved;
};

} // namespace kite
