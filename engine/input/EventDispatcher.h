#pragma once
// Delivers touches and keys to listeners. Touch listeners are asked in reverse drawing order of
// their owners (the node drawn on top first); fixed-priority listeners come after them.
// Listeners added during dispatch are asked from the next event on; removed ones at once stop.
#include <vector>
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace kite {
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers a listener owned by node (retained until removed).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Not tied to a node (priority != 0): asked after the scene-graph listeners, lowest first.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void pauseEventListenersForNode(Node* node);
    void resumeEventListenersForNode(Node* node);

    // Input entry points (design points). Ids tell simultaneous touches apart.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void mouseMoved(Vec2 location);
    void mouseScrolled(Vec2 location, Vec2 amount);
    void padButtonPressed(PadButton button);
    void padButtonReleased(PadButton button);
    void padStickMoved(Vec2 stick);
    void padRemoved();
    // Ends touch id for every listener that claimed it but `keep` (a scroll taking over a press
    // from the buttons under it): they see it cancelled, `keep` goes on receiving it.
    void cancelTouchForOthers(int id, const EventListener* keep);

    size_t listenerCount() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace kite
