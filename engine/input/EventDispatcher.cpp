/*
 * Keeps one list of registered listeners and, for each event, builds a sorted snapshot of those
 * that may hear it, then calls their callbacks. Touches take a second path: the began phase
 * records which listeners claimed the touch, and later phases go straight to those claimers
 * without sorting again. Callbacks may add or remove listeners while a dispatch runs, so a removal
 * marks the entry and the list is compacted once dispatchDepth is back at zero. The snapshots hold
 * counted references, which keeps a listener alive through its own callback.
 */
#include "engine/input/EventDispatcher.h"
#include <algorithm>
#include <map>
#include <unordered_map>
#include "engine/base/EngineServices.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace kite {
namespace {

// A touch between its began phase and its end or cancel. The claimers are stored after the whole
// began phase has run, so the list is still empty while onBegan callbacks are being called.
struct ActiveTouch {
    Touch touch;
    // Listeners that claimed this touch in its began phase, in the order they were asked.
    std::vector<RefPtr<TouchListener>> claimers;
};

// An owner takes input while it is in the running scene, shown and not paused.
bool ownerServing(const Node* owner) {
    return owner->isRunning() && !owner->isPaused() && owner->isVisibleInTree();
}

} // namespace

struct EventDispatcher::Impl {
    // Registration order; removed entries stay until the outermost dispatch returns.
    std::vector<RefPtr<EventListener>> listeners;
    // Plain pointers, kept valid by the references in listeners: unregister takes an entry out
    // here before compact can drop its reference.
    std::unordered_map<const Node*, std::vector<EventListener*>> byOwner;
    std::map<int, ActiveTouch> touches;
    // Dispatches now on the stack: a callback that sends another event nests one inside the other,
    // and only the outermost compacts.
    int dispatchDepth = 0;
    // Set by a removal, so compact returns at once after an event that removed no listener.
    bool dirty = false;

    // A fixed-priority listener has no owner and is judged by its own flags alone.
    bool eligible(const EventListener* l) const {
        if (l->removed_ || !l->enabled_ || l->paused_) return false;
        return !l->owner_ || ownerServing(l->owner_);
    }

    // Makes a listener live; one removed and re-added within a dispatch is still in the list.
    void activate(EventListener* l) {
        l->paused_ = false;
        l->removed_ = false;
        // An entry still waiting for compact is revived by the cleared flag and keeps its old
        // place in the order. Adding it again would have it called twice per event.
        if (l->registered_) return;
        l->registered_ = true;
        listeners.emplace_back(l);
    }

    void unregister(EventListener* l) {
        if (!l->registered_ || l->removed_) return;
        l->removed_ = true;
        if (l->owner_) {
            auto it = byOwner.find(l->owner_);
            if (it != byOwner.end()) {
                auto& v = it->second;
                v.erase(std::remove(v.begin(), v.end(), l), v.end());
                // drawOrder takes a key in this map to mean that the node has listeners, so an
                // empty vector must not stay.
                if (v.empty()) byOwner.erase(it);
            }
        }
        dirty = true;
        if (dispatchDepth == 0) compact();
    }

    // Moves the live entries to the front in registration order. With A, B and C listed and B
    // removed, A stays at 0, C moves to 1 and the list shrinks to 2.
    void compact() {
        if (!dirty) return;
        dirty = false;
        // The removed listeners are released when this vector goes out of scope, after the list
        // has its final size. Released inside the loop, a destructor that calls the dispatcher
        // would meet a half-moved list.
        std::vector<RefPtr<EventListener>> dead;
        size_t kept = 0;
        for (auto& l : listeners) {
            if (l->removed_) {
                l->registered_ = false;
                l->owner_ = nullptr;
                dead.push_back(std::move(l));
            } else {
                // Until the first removed entry this moves an element onto itself. RefPtr's
                // assignment takes its argument by value, so the pointer survives that.
                listeners[kept++] = std::move(l);
            }
        }
        listeners.resize(kept);
    }

    // Drawing order of every node that owns a listener: later drawn = higher number.
    // Walks the running scene as the renderer does (negative z, the node, the rest).
    void drawOrder(Node* node, uint32_t& counter, std::unordered_map<const Node*, uint32_t>& out) const {
        // A hidden node cuts off its whole subtree, so listeners owned there get no number and
        // ordered() leaves them out.
        if (!node->isVisible()) return;
        const auto& children = node->sortedChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawOrder(children[i], counter, out);
        // A scene with one child at z -1 and one at z 0 numbers the first child 1, itself 2 and
        // the second child 3.
        ++counter;
        if (byOwner.count(node)) out[node] = counter;
        for (; i < children.size(); ++i) drawOrder(children[i], counter, out);
    }

    // Eligible listeners of kind L in the order they are asked: top-most owner first, then
    // the fixed-priority ones.
    template <class L>
    std::vector<RefPtr<L>> ordered() const {
        // The first member is the sort key: the inverted drawing number in the high 32 bits, the
        // list index in the low 32. Number 3 gives UINT32_MAX - 3, which sorts before UINT32_MAX -
        // 2, so the node drawn later comes first.
        std::vector<std::pair<uint64_t, L*>> sceneGraph;
        std::vector<std::pair<int, L*>> fixed;
        std::unordered_map<const Node*, uint32_t> order;
        // Without a running scene the order map stays empty, and only fixed-priority listeners can
        // be returned.
        if (Scene* scene = EngineServices::current().getRunningScene()) {
            uint32_t counter = 0;
            drawOrder(scene, counter, order);
        }
        for (size_t i = 0; i < listeners.size(); ++i) {
            auto* l = dynamic_cast<L*>(listeners[i].get());
            if (!l || !eligible(l)) continue;
            if (!l->owner_) {
                fixed.emplace_back(l->fixedPriority_, l);
                continue;
            }
            auto it = order.find(l->owner_);
            if (it == order.end()) continue;  // hidden or not in the running scene
            // Higher drawing order first; on one node, registration order.
            sceneGraph.emplace_back((uint64_t(UINT32_MAX - it->second) << 32) | i, l);
        }
        std::sort(sceneGraph.begin(), sceneGraph.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // The index makes each key above unique, but priorities can repeat, so a stable sort is
        // needed to keep registration order among equals.
        std::stable_sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<RefPtr<L>> result;
        result.reserve(sceneGraph.size() + fixed.size());
        for (auto& p : sceneGraph) result.emplace_back(p.second);
        for (auto& p : fixed) result.emplace_back(p.second);
        return result;
    }

    // Every eligible listener of kind L hears the event, top-most owner first.
    template <class L, class Call>
    void broadcast(Call call) {
        // Raised before the snapshot is taken and lowered after the last call, so a removal made
        // by a callback leaves the list uncompacted until then.
        ++dispatchDepth;
        for (auto& l : ordered<L>()) {
            if (eligible(l.get())) call(*l);
        }
        --dispatchDepth;
        if (dispatchDepth == 0) compact();
    }

    // Delivers the moved, ended and cancelled phases. A touch that nobody claimed has no entry, so
    // its later phases return here at once.
    void finishPhase(int id, Vec2 location, TouchPhase phase) {
        auto it = touches.find(id);
        if (it == touches.end()) return;
        // The old location is saved before it is overwritten: a touch at x 10 that moves to x 14
        // reports previous 10, location 14 and a delta of 4.
        it->second.touch.previous = it->second.touch.location;
        it->second.touch.location = location;
        const Touch touch = it->second.touch;
        // Copied: a callback may start, end or re-route touches.
        std::vector<RefPtr<TouchListener>> claimers = it->second.claimers;
        // Erased before the callbacks run, so one of them can begin a new touch under the same id
        // without this call erasing it afterwards. The iterator must not be used from here on.
        if (phase != TouchPhase::Moved) touches.erase(it);
        ++dispatchDepth;
        for (auto& l : claimers) {
            // A claimer keeps its touch while hidden, so that it always sees the end.
            if (l->removed_ || !l->enabled_) continue;
            if (l->owner_ && (!l->owner_->isRunning() || l->owner_->isPaused() || l->paused_)) continue;
            switch (phase) {
            case TouchPhase::Moved:
                if (l->onMoved) l->onMoved(touch);
                break;
            case TouchPhase::Ended:
                if (l->onEnded) l->onEnded(touch);
                break;
            case TouchPhase::Cancelled:
                if (l->onCancelled) l->onCancelled(touch);
                break;
            // touchBegan delivers this phase itself and no caller passes it here; the case only
            // completes the switch.
            case TouchPhase::Began:
                break;
            }
        }
        --dispatchDepth;
        if (dispatchDepth == 0) compact();
    }
};

EventDispatcher::EventDispatcher() : impl_(new Impl()) {}

EventDispatcher::~EventDispatcher() { delete impl_; }

// The node is kept as a plain pointer and read at each dispatch, so its listeners must be removed
// before it is destroyed. A live listener keeps its first node, while one whose removal still
// waits for compact can take a new one.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_ && !listener->removed_) {
        if (listener->owner_ != node) logWarning("events", "listener already registered for another node; ignored");
        return;
    }
    listener->owner_ = node;
    listener->fixedPriority_ = 0;
    impl_->byOwner[node].push_back(listener);
    impl_->activate(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || priority == 0) return;
    if (listener->registered_ && !listener->removed_) return;
    // A listener removed earlier in the same dispatch may still carry its old node, which would
    // make it count as a scene-graph listener.
    listener->owner_ = nullptr;
    listener->fixedPriority_ = priority;
    impl_->activate(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) impl_->unregister(listener);
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    auto it = impl_->byOwner.find(node);
    if (it == impl_->byOwner.end()) return;
    // Copied because unregister erases from this very vector, and drops it from the map with the
    // last listener.
    std::vector<EventListener*> owned = it->second;
    for (EventListener* l : owned) impl_->unregister(l);
}

// Marks the listeners the node has now. One added afterwards starts unpaused, because activate
// clears the flag.
void EventDispatcher::pauseEventListenersForNode(Node* node) {
    auto it = impl_->byOwner.find(node);
    if (it == impl_->byOwner.end()) return;
    for (EventListener* l : it->second) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForNode(Node* node) {
    auto it = impl_->byOwner.find(node);
    if (it == impl_->byOwner.end()) return;
    for (EventListener* l : it->second) l->paused_ = false;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // A new touch under an id still held (a lost end) replaces the old one.
    if (impl_->touches.count(id)) impl_->finishPhase(id, location, TouchPhase::Cancelled);
    // The entry exists before any onBegan call, so a callback that ends or cancels this id finds
    // it and can erase it.
    ActiveTouch& active = impl_->touches[id];
    active.touch = Touch{id, location, location, location};
    const Touch touch = active.touch;
    std::vector<RefPtr<TouchListener>> claimers;
    ++impl_->dispatchDepth;
    for (auto& l : impl_->ordered<TouchListener>()) {
        // Checked again per listener: an earlier callback may have removed or hidden it.
        if (!impl_->eligible(l.get()) || !l->onBegan) continue;
        if (!l->onBegan(touch)) continue;
        claimers.push_back(l);
        // Reached only after a claim: a swallowing listener whose onBegan returned false hides
        // nothing from the next ones.
        if (l->swallow_) break;
    }
    --impl_->dispatchDepth;
    // Looked up again, as a callback may have erased the entry; the gathered claimers are then
    // dropped. With no claimers the touch is forgotten.
    auto it = impl_->touches.find(id);
    if (claimers.empty()) {
        if (it != impl_->touches.end()) impl_->touches.erase(it);
    } else if (it != impl_->touches.end()) {
        it->second.claimers = std::move(claimers);
    }
    if (impl_->dispatchDepth == 0) impl_->compact();
}

void EventDispatcher::touchMoved(int id, Vec2 location) { impl_->finishPhase(id, location, TouchPhase::Moved); }

void EventDispatcher::touchEnded(int id, Vec2 location) { impl_->finishPhase(id, location, TouchPhase::Ended); }

void EventDispatcher::touchCancelled(int id, Vec2 location) {
    impl_->finishPhase(id, location, TouchPhase::Cancelled);
}

// Keys, mouse and pad events have no claiming, and their callbacks return nothing that could stop
// the event. The test before each call matters because calling an empty std::function throws.
void EventDispatcher::keyPressed(KeyCode key) {
    impl_->broadcast<KeyListener>([key](KeyListener& l) {
        if (l.onKeyPressed) l.onKeyPressed(key);
    });
}

void EventDispatcher::keyReleased(KeyCode key) {
    impl_->broadcast<KeyListener>([key](KeyListener& l) {
        if (l.onKeyReleased) l.onKeyReleased(key);
    });
}

void EventDispatcher::mouseMoved(Vec2 location) {
    impl_->broadcast<MouseListener>([location](MouseListener& l) {
        if (l.onMouseMoved) l.onMouseMoved(location);
    });
}

void EventDispatcher::mouseScrolled(Vec2 location, Vec2 amount) {
    impl_->broadcast<MouseListener>([location, amount](MouseListener& l) {
        if (l.onMouseScrolled) l.onMouseScrolled(location, amount);
    });
}

void EventDispatcher::padButtonPressed(PadButton button) {
    impl_->broadcast<PadListener>([button](PadListener& l) {
        if (l.onButtonPressed) l.onButtonPressed(button);
    });
}

void EventDispatcher::padButtonReleased(PadButton button) {
    impl_->broadcast<PadListener>([button](PadListener& l) {
        if (l.onButtonReleased) l.onButtonReleased(button);
    });
}

void EventDispatcher::padStickMoved(Vec2 stick) {
    impl_->broadcast<PadListener>([stick](PadListener& l) {
        if (l.onStickMoved) l.onStickMoved(stick);
    });
}

void EventDispatcher::padRemoved() {
    impl_->broadcast<PadListener>([](PadListener& l) {
        if (l.onPadRemoved) l.onPadRemoved();
    });
}

// Splits off the other claimers before any callback runs, so a callback that sends a move for this
// id already reaches keep alone. If keep is not a claimer, all of them are cancelled and the entry
// stays, without claimers, until the touch ends.
void EventDispatcher::cancelTouchForOthers(int id, const EventListener* keep) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    std::vector<RefPtr<TouchListener>> others;
    auto& claimers = it->second.claimers;
    for (auto c = claimers.begin(); c != claimers.end();) {
        if (c->get() == keep) {
            ++c;
            continue;
        }
        others.push_back(*c);
        c = claimers.erase(c);
    }
    const Touch touch = it->second.touch;
    ++impl_->dispatchDepth;
    for (auto& l : others) {
        if (!l->removed_ && l->onCancelled) l->onCancelled(touch);
    }
    --impl_->dispatchDepth;
    if (impl_->dispatchDepth == 0) impl_->compact();
}

// Counts disabled and paused listeners too, but not removed ones that still wait for compact.
size_t EventDispatcher::listenerCount() const {
    return static_cast<size_t>(std::count_if(impl_->listeners.begin(), impl_->listeners.end(),
                                             [](const RefPtr<EventListener>& l) { return !l->removed_; }));
}

} // namespace kite
