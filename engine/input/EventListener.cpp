/*
 * Makes each listener kind through one helper that returns it autoreleased, or null when
 * allocation fails, so a caller must register or retain it to keep it.
 */
#include "engine/input/EventListener.h"
#include <new>

namespace kite {

namespace {

template <class L>
L* createListener() {
    L* l = new (std::nothrow) L();
    if (l) l->autorelease();
    return l;
}

} // namespace

TouchListener* TouchListener::create() { return createListener<TouchListener>(); }
KeyListener* KeyListener::create() { return createListener<KeyListener>(); }
MouseListener* MouseListener::create() { return createListener<MouseListener>(); }
PadListener* PadListener::create() { return createListener<PadListener>(); }

} // namespace kite
