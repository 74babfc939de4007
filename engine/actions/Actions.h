/*
 * Declares the actions that move, scale, delay, call back, ease, chain and repeat over time. All
 * but RepeatForever derive from FiniteTimeAction: startWithTarget() binds the node first, then
 * update() receives progress as a fraction of the duration, not seconds. The easing, sequence and
 * repeat classes wrap other actions and hold them through RefPtr, so the wrapped ones outlive the
 * autorelease pool that create() left them in.
 */
#pragma once
// The engine's actions. All create() functions return autoreleased actions (null on failure).
#include <functional>
#include <vector>
#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

namespace kite {

// create() gets no node, so start_ can only be filled once startWithTarget() supplies the target,
// while the destination is known from the beginning.
class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, const Vec2& to);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    Vec2 start_, end_;
};

class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    Vec2 start_, delta_;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    // The axes are kept apart because the second create() takes a scale for each; 1 means
    // unscaled.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public FiniteTimeAction {
public:
    static ScaleBy* create(float duration, float factor);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    float startX_ = 1, startY_ = 1, factor_ = 1;
};

class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    // Nothing on the target changes; the action counts only through its duration, for example as a
    // gap between two actions in a Sequence.
    void update(float) override {}
};

// Runs a function once (duration 0).
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    std::function<void()> fn_;
    bool called_ = false;
};

// Back easing (Penner, overshoot 1.70158): in dips below 0 first, out overshoots 1.
float easeBackIn(float t);
float easeBackOut(float t);

class EaseBackIn : public FiniteTimeAction {
public:
    static EaseBackIn* create(FiniteTimeAction* inner);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
private:
    RefPtr<FiniteTimeAction> inner_;
};

class EaseBackOut : public FiniteTimeAction {
public:
    static EaseBackOut* create(FiniteTimeAction* inner);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
private:
    RefPtr<FiniteTimeAction> inner_;
};

// Runs its actions one after the other; its duration is their sum.
class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    // Each argument must convert to FiniteTimeAction*, and argument order becomes running order:
    // createWith(a, b) is create({a, b}).
    template <class... A>
    static Sequence* createWith(A*... actions) { return create({actions...}); }
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;
private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool started_ = false;
};

// Repeats an action without end; never done.
class RepeatForever : public Action {
public:
    // Takes a FiniteTimeAction but is itself a plain Action, so the compiler rejects it inside a
    // Sequence, an ease or another RepeatForever.
    static RepeatForever* create(FiniteTimeAction* inner);
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
private:
    RefPtr<FiniteTimeAction> inner_;
};

} // namespace kite
