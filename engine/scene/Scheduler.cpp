/*
 * Drives per-frame updates, repeating or one-shot timers and system functions from one call, tick,
 * which serves systems first, then node updates, then timers. Each entry is owned by a vector that
 * fixes the serving order, while maps keyed by node find updates and timers for the schedule
 * calls. Removal only flags an entry and takes it out of any map; compact frees it, at once
 * outside a tick or at the end of the running one. That delay keeps indices and running callbacks
 * valid while callbacks change the lists.
 */
#include "engine/scene/Scheduler.h"
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace kite {
namespace {

// Accumulated frame times drift below the interval (12 x 1/60 is a hair under 0.2 in floats).
constexpr float kTimeEpsilon = 1e-4f;

struct UpdateEntry {
    Node* node;
    uint64_t addedInTick;
    bool removed = false;
};

struct TimerEntry {
    Node* node;
    std::string key;
    std::function<void(float)> fn;
    float interval;
    bool once;
    uint64_t addedInTick;
    float elapsed = 0.f;
    bool removed = false;
    bool running = false;
    // A replacement scheduled from inside its own callback; swapped in once the call returns.
    std::function<void(float)> pendingFn;
};

struct SystemEntry {
    std::string key;
    std::function<void(float)> fn;
    uint64_t addedInTick;
    bool removed = false;
};

bool serving(const Node* node) { return node->isRunning() && !node->isPaused(); }

} // namespace

struct Scheduler::Impl {
    std::vector<std::unique_ptr<UpdateEntry>> updates;
    // Holds live entries only, at most one per node; the pointers stay good when the vector grows
    // because each entry has its own heap allocation.
    std::unordered_map<const Node*, UpdateEntry*> updateOf;
    std::vector<std::unique_ptr<TimerEntry>> timers;
    std::unordered_map<const Node*, std::vector<TimerEntry*>> timersOf;
    std::vector<std::unique_ptr<SystemEntry>> systems;
    // 0 outside a tick; entries added during tick n carry n and are first served in tick n + 1.
    uint64_t tickSerial = 0;
    uint64_t currentTick = 0;
    bool dirty = false;

    TimerEntry* findTimer(const Node* node, const std::string& key) const {
        auto it = timersOf.find(node);
        if (it == timersOf.end()) return nullptr;
        for (TimerEntry* t : it->second) {
            if (t->key == key) return t;
        }
        return nullptr;
    }

    // Hides the timer from findTimer at once but leaves the entry, with its function, in timers
    // until compact, so a callback can unschedule itself while it runs.
    void dropTimer(TimerEntry* t) {
        t->removed = true;
        dirty = true;
        auto it = timersOf.find(t->node);
        if (it == timersOf.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), t), list.end());
        if (list.empty()) timersOf.erase(it);
    }

    // Keeps the survivors in their order and moves flagged entries to dead, so nothing is
    // destroyed during the pass: A, B (removed), C becomes A, C with B in dead.
    template <class Entry>
    static void sweep(std::vector<std::unique_ptr<Entry>>& entries,
                      std::vector<std::unique_ptr<Entry>>& dead) {
        size_t kept = 0;
        for (auto& e : entries) {
            if (e->removed) dead.push_back(std::move(e));
            else entries[kept++] = std::move(e);
        }
        entries.resize(kept);
    }

    void compact() {
        if (!dirty) return;
        // Cleared before anything is destroyed, so that a removal made by a dying callback sets it
        // again and its nested compact does the work.
        dirty = false;
        // Callbacks die after the lists are consistent: their captures may free nodes, whose
        // destructors come back here to unschedule.
        std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
        std::vector<std::unique_ptr<TimerEntry>> deadTimers;
        std::vector<std::unique_ptr<SystemEntry>> deadSystems;
        sweep(updates, deadUpdates);
        sweep(timers, deadTimers);
        sweep(systems, deadSystems);
    }
};

Scheduler::Scheduler() : impl_(new Impl()) {}

Scheduler::~Scheduler() { delete impl_; }

void Scheduler::scheduleUpdate(Node* node) {
    if (!node || impl_->updateOf.count(node)) return;
    impl_->updates.push_back(std::make_unique<UpdateEntry>(UpdateEntry{node, impl_->currentTick}));
    impl_->updateOf[node] = impl_->updates.back().get();
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = impl_->updateOf.find(node);
    if (it == impl_->updateOf.end()) return;
    it->second->removed = true;
    impl_->updateOf.erase(it);
    impl_->dirty = true;
    if (impl_->currentTick == 0) impl_->compact();
}

void Scheduler::schedule(Node* node, std::function<void(float)> fn, float interval, bool once,
                         const std::string& key) {
    if (!node || !fn) return;
    interval = std::max(0.f, interval);
    // An existing key keeps its place and its elapsed time: with 0.8 s gathered, a change of
    // interval to 0.5 makes it fire at the next tick that serves it.
    if (TimerEntry* existing = impl_->findTimer(node, key)) {
        existing->interval = interval;
        existing->once = once;
        if (existing->running) existing->pendingFn = std::move(fn);
        else existing->fn = std::move(fn);
        return;
    }
    auto entry = std::make_unique<TimerEntry>(
        TimerEntry{node, key, std::move(fn), interval, once, impl_->currentTick, 0.f, false, false, {}});
    impl_->timersOf[node].push_back(entry.get());
    impl_->timers.push_back(std::move(entry));
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    if (TimerEntry* t = impl_->findTimer(node, key)) {
        impl_->dropTimer(t);
        if (impl_->currentTick == 0) impl_->compact();
    }
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
    return impl_->findTimer(node, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* node) {
    bool changed = false;
    auto u = impl_->updateOf.find(node);
    if (u != impl_->updateOf.end()) {
        u->second->removed = true;
        impl_->updateOf.erase(u);
        changed = true;
    }
    auto t = impl_->timersOf.find(node);
    if (t != impl_->timersOf.end()) {
        // Flags directly instead of calling dropTimer, which would erase from the very list being
        // walked.
        for (TimerEntry* e : t->second) e->removed = true;
        impl_->timersOf.erase(t);
        changed = true;
    }
    if (!changed) return;
    impl_->dirty = true;
    if (impl_->currentTick == 0) impl_->compact();
}

void Scheduler::pauseTarget(Node* node) {
    if (node) node->pause();
}

void Scheduler::resumeTarget(Node* node) {
    if (node) node->resume();
}


void Scheduler::scheduleSystem(std::function<void(float)> fn, const std::string& key) {
    if (!fn) return;
    for (auto& s : impl_->systems) {
        if (!s->removed && s->key == key) {
            if (impl_->currentTick == 0) {
                s->fn = std::move(fn);
                return;
            }
            // Replacing a function that may be running right now: retire it instead.
            s->removed = true;
            impl_->dirty = true;
            break;
        }
    }
    // A function replaced during a tick therefore moves to the end and first runs in the next
    // tick.
    impl_->systems.push_back(std::make_unique<SystemEntry>(SystemEntry{key, std::move(fn), impl_->currentTick}));
}

void Scheduler::unscheduleSystem(const std::string& key) {
    for (auto& s : impl_->systems) {
        if (!s->removed && s->key == key) {
            s->removed = true;
            impl_->dirty = true;
        }
    }
    if (impl_->currentTick == 0) impl_->compact();
}

void Scheduler::tick(float dt) {
    Impl& m = *impl_;
    if (m.currentTick != 0) return;  // a callback stepping the scheduler again is ignored
    m.currentTick = ++m.tickSerial;
    const uint64_t now = m.currentTick;

    // Index loops: entries appended by callbacks may reallocate the vectors.
    for (size_t i = 0; i < m.systems.size(); ++i) {
        SystemEntry& s = *m.systems[i];
        if (s.removed || s.addedInTick == now) continue;
        s.fn(dt);
    }

    for (size_t i = 0; i < m.updates.size(); ++i) {
        UpdateEntry& u = *m.updates[i];
        // The removed flag is tested first: serving reads the node, which may already be gone.
        if (u.removed || u.addedInTick == now || !serving(u.node)) continue;
        // The callback may drop the last other reference; this one puts the node's destruction off
        // until the call has returned.
        RefPtr<Node> keep(u.node);
        u.node->update(dt);
    }

    for (size_t i = 0; i < m.timers.size(); ++i) {
        TimerEntry* t = m.timers[i].get();
        if (t->removed || t->addedInTick == now || !serving(t->node)) continue;
        t->elapsed += dt;
        float fireWith = dt;
        // Fires at most once a tick. With interval 1 and ticks of 0.4, the third reaches 1.2,
        // fires with 1.2 and leaves 0.2; one long tick of 3 leaves 2, so the following ticks catch
        // up.
        if (t->interval > 0.f) {
            if (t->elapsed + kTimeEpsilon < t->interval) continue;
            fireWith = t->elapsed;
            // Keep the remainder so that the average period stays the interval.
            t->elapsed = std::max(0.f, t->elapsed - t->interval);
        }
        // Dropped before the call, so the callback can schedule the same key again as a new entry
        // instead of replacing this one.
        if (t->once) m.dropTimer(t);
        RefPtr<Node> keep(t->node);
        t->running = true;
        t->fn(fireWith);
        t->running = false;
        if (t->pendingFn) {
            t->fn = std::move(t->pendingFn);
            t->pendingFn = nullptr;
        }
    }

    // Reset before compact, so that destructors reached from there see no tick in progress and can
    // compact for themselves.
    m.currentTick = 0;
    m.compact();
}

} // namespace kite
