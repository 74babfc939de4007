#pragma once
// Actions change a node over time. They run on the ActionManager, one list per node, and finish
// exactly at their duration (the last step applies t = 1 even when dt does not add up exactly).
#include "engine/base/Ref.h"

namespace kite {
class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration; subclasses implement update(t) for t in [0, 1].
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;
    // Seconds run so far (for composite actions).
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

} // namespace kite
