#include "engine/actions/ActionManager.h"
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace kite {
namespace {

struct ActionEntry {
    RefPtr<Action> action;
    uint64_t addedInUpdate;
    bool removed = false;
};

struct TargetEntry {
    Node* node;
    std::vector<ActionEntry> actions;
    bool removed = false;
};

} // namespace

struct ActionManager::Impl {
    // Targets in order of their first action, so nodes are served in a stable order.
    std::vector<std::unique_ptr<TargetEntry>> targets;
    std::unordered_map<const Node*, TargetEntry*> targetOf;
    // 0 outside update(); actions added during update n carry n and first step in update n + 1.
    uint64_t updateSerial = 0;
    uint64_t currentUpdate = 0;
    bool dirty = false;

    TargetEntry* find(const Node* node) const {
        auto it = targetOf.find(node);
        return it == targetOf.end() ? nullptr : it->second;
    }

    // Marks the entry removed and stops the action; the reference is dropped at compaction so
    // that an action stopped from inside its own step stays alive until the step returns.
    void drop(ActionEntry& e) {
        if (e.removed) return;
        e.removed = true;
        dirty = true;
        if (e.action->getTarget()) e.action->stop();
    }

    void compact() {
        if (!dirty) return;
        dirty = false;
        std::vector<RefPtr<Action>> dead;
        std::vector<std::unique_ptr<TargetEntry>> deadTargets;
        size_t keptTargets = 0;
        for (auto& t : targets) {
            auto& list = t->actions;
            size_t kept = 0;
            for (auto& e : list) {
                if (e.removed) dead.push_back(std::move(e.action));
                else list[kept++] = std::move(e);
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
            if (list.empty() && !t->removed) {
                t->removed = true;
                targetOf.erase(t->node);
            }
            if (t->removed) deadTargets.push_back(std::move(t));
            else targets[keptTargets++] = std::move(t);
        }
        targets.resize(keptTargets);
        // `dead` goes last: releasing actions may free nodes that come back to remove theirs.
    }
};

ActionManager::ActionManager() : impl_(new Impl()) {}

ActionManager::~ActionManager() { delete impl_; }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    TargetEntry* t = impl_->find(target);
    if (!t) {
        impl_->targets.push_back(std::make_unique<TargetEntry>(TargetEntry{target, {}}));
        t = impl_->targets.back().get();
        impl_->targetOf[target] = t;
    }
    // Started now, stepped from the next update on.
    t->actions.push_back(ActionEntry{RefPtr<Action>(action), impl_->currentUpdate});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetEntry* t = impl_->find(action->getTarget());
    if (!t) return;
    for (auto& e : t->actions) {
        if (e.action.get() == action) {
            impl_->drop(e);
            break;
        }
    }
    if (impl_->currentUpdate == 0) impl_->compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* t = impl_->find(target);
    if (!t) return;
    for (auto& e : t->actions) impl_->drop(e);
    if (impl_->currentUpdate == 0) impl_->compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* t = impl_->find(target);
    if (!t) return;
    for (auto& e : t->actions) {
        if (!e.removed && e.action->getTag() == tag) {
            impl_->drop(e);
            break;
        }
    }
    if (impl_->currentUpdate == 0) impl_->compact();
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    TargetEntry* t = impl_->find(target);
    if (!t) return 0;
    return static_cast<size_t>(
        std::count_if(t->actions.begin(), t->actions.end(), [](const ActionEntry& e) { return !e.removed; }));
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    if (m.currentUpdate != 0) return;
    m.currentUpdate = ++m.updateSerial;
    const uint64_t now = m.currentUpdate;
    // Index loops throughout: actions may add targets and actions while they step.
    for (size_t ti = 0; ti < m.targets.size(); ++ti) {
        TargetEntry* t = m.targets[ti].get();
        if (t->removed) continue;
        Node* node = t->node;
        if (!node->isRunning() || node->isPaused()) continue;
        RefPtr<Node> keep(node);
        for (size_t ai = 0; ai < t->actions.size(); ++ai) {
            if (t->actions[ai].removed || t->actions[ai].addedInUpdate == now) continue;
            RefPtr<Action> action = t->actions[ai].action;
            action->step(dt);
            // The step may have appended to this list (reallocating it) or removed the action.
            ActionEntry& e = t->actions[ai];
            if (!e.removed && action->isDone()) m.drop(e);
            if (t->removed || !node->isRunning()) break;
        }
    }
    m.currentUpdate = 0;
    m.compact();
}

} // namespace kite
