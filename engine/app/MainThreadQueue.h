#pragma once
// Functions posted from any thread, run on the main thread at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace kite {

class MainThreadQueue {
public:
    void post(std::function<void()> fn);
    // Runs everything posted before this call, in order; posts made while running wait a frame.
    void runPending();
    size_t pending() const;
    // Drops everything not yet run (tests starting clean).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

} // namespace kite
