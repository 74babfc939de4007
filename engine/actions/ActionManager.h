#pragma once
// Steps every running action once per frame, per node in order of addition. Actions whose node
// is paused or not running wait. Adding or stopping actions from inside an action is safe.
#include <cstddef>

namespace kite {
class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    size_t numberOfRunningActions(const Node* target) const;
    void update(float dt);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace kite
