#include "engine/input/EventListener.h"
#include <new>

namespace kite {

TouchListener* TouchListener::create() {
    TouchListener* l = new (std::nothrow) TouchListener();
    if (l) l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    KeyListener* l = new (std::nothrow) KeyListener();
    if (l) l->autorelease();
    return l;
}

} // namespace kite
