#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace kite {

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects still pooled at exit stay reachable instead of dangling.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* obj) { objects_.push_back(obj); }

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others: those wait a frame.
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* obj : pending) obj->release();
}

} // namespace kite
