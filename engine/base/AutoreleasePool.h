#pragma once
// The pool of objects whose creator gave up its reference this frame; drained once per frame.
#include <cstddef>
#include <vector>

namespace kite {
class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* obj);
    // Releases every pooled object once; objects pooled while draining wait for the next drain.
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace kite
