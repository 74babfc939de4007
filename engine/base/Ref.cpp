/*
 * Counts references in a plain integer without locks, so one object's retain and release calls
 * must not overlap on two threads.
 */
#include "engine/base/Ref.h"
#include <cassert>
#include "engine/base/AutoreleasePool.h"

namespace kite {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

} // namespace kite
