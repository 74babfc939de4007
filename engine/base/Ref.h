#pragma once
// Intrusive reference counting. An object starts with one reference owned by its creator;
// autorelease() hands that reference to the frame's pool, which drops it once the frame ends.
#include <cstdint>
#include <new>

namespace kite {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

private:
    uint32_t refCount_ = 1;
};

// Allocates without throwing, constructs, runs init(); returns an autoreleased object or null.
// This is the factory convention of every engine object and of objects derived from them.
template <class T, class Init>
T* createAutoreleased(Init&& init) {
    T* obj = new (std::nothrow) T();
    if (!obj) return nullptr;
    if (!init(*obj)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

} // namespace kite
