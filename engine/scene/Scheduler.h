#pragma once
// Per-node per-frame updates and repeating timers. Updates run in order of registration,
// then timers in order of registration. Callbacks may add or remove nodes, timers and actions:
// entries removed during a tick are skipped from then on, entries added during a tick first
// run in the next tick, and a node is kept alive (retained) while its callback runs.
#include <functional>
#include <string>

namespace kite {
class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    void schedule(Node* node, std::function<void(float)> fn, float interval, bool once, const std::string& key);
    void unschedule(Node* node, const std::string& key);
    bool isScheduled(const Node* node, const std::string& key) const;
    void unscheduleAll(Node* node);
    // Paused nodes keep their entries but are skipped.
    void pauseTarget(Node* node);
    void resumeTarget(Node* node);

    // Not tied to a node: runs every frame before node updates (the engine's own services).
    void scheduleSystem(std::function<void(float)> fn, const std::string& key);
    void unscheduleSystem(const std::string& key);

    void tick(float dt);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace kite
