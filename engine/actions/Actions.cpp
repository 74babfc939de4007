/*
 * Implements the actions that move, scale, wait or call, and those that wrap other actions.
 * Factories hand out autoreleased objects; startWithTarget() then reads the node's present state,
 * and update(t) sets the node from that start, so an action must be started before it is stepped.
 * Easings drive their inner action through update(), while Sequence and RepeatForever pass on time
 * through step(). Stopping clears the target, which the wrappers check after running inner code,
 * since a callback may have stopped them.
 */
#include "engine/actions/Actions.h"
#include <algorithm>
#include <new>
#include "engine/scene/Node.h"

namespace kite {
namespace {

// Allocates without throwing, lets the factory fill the action in, autoreleases it.
template <class T, class Fill>
T* build(Fill fill) {
    T* a = new (std::nothrow) T();
    if (!a) return nullptr;
    fill(*a);
    // The pool now holds the first reference, so a caller who wants to keep the action must retain
    // it before the pool drains.
    a->autorelease();
    return a;
}

// Exact at both ends (t = 0 gives a, t = 1 gives b), unlike a + (b - a) * t.
float lerp(float a, float b, float t) { return a * (1.f - t) + b * t; }

// Sets how far the back easings overshoot: about a tenth of the whole change.
constexpr float kBackOvershoot = 1.70158f;

} // namespace

MoveTo* MoveTo::create(float duration, const Vec2& to) {
    return build<MoveTo>([&](MoveTo& a) {
        a.end_ = to;
        a.initWithDuration(duration);
    });
}

void MoveTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // Read at the start, not at creation, so that in a sequence the move begins where the previous
    // action left the node.
    if (t) start_ = t->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return build<MoveBy>([&](MoveBy& a) {
        a.delta_ = delta;
        a.initWithDuration(duration);
    });
}

void MoveBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    if (t) start_ = t->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Computed from the start each time, so rounding does not build up, but other moves of the
    // node in the meantime are overwritten.
    target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return build<ScaleTo>([&](ScaleTo& a) {
        a.endX_ = sx;
        a.endY_ = sy;
        a.initWithDuration(duration);
    });
}

void ScaleTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    if (t) {
        startX_ = t->getScaleX();
        startY_ = t->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return build<ScaleBy>([&](ScaleBy& a) {
        a.factor_ = factor;
        a.initWithDuration(duration);
    });
}

void ScaleBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    if (t) {
        startX_ = t->getScaleX();
        startY_ = t->getScaleY();
    }
}

void ScaleBy::update(float t) {
    if (!target_) return;
    // From scale 2 with factor 1.5, halfway gives 2.5 and the end 3. Started again, it reads 3 and
    // goes on to 4.5.
    target_->setScaleX(lerp(startX_, startX_ * factor_, t));
    target_->setScaleY(lerp(startY_, startY_ * factor_, t));
}

DelayTime* DelayTime::create(float duration) {
    // Has just a duration; in a sequence that holds back the next action.
    return build<DelayTime>([&](DelayTime& a) { a.initWithDuration(duration); });
}

// --- CallFunc
CallFunc* CallFunc::create(std::function<void()> fn) {
    return build<CallFunc>([&](CallFunc& a) {
        a.fn_ = std::move(fn);
        // With no duration the first step already applies t = 1, so the call happens then.
        a.initWithDuration(0.f);
    });
}

void CallFunc::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // Allows one call per start, so a repeated sequence calls again each round.
    called_ = false;
}

void CallFunc::update(float) {
    if (called_ || !target_) return;
    // Set before the call, so that a callback leading back here cannot run it twice.
    called_ = true;
    if (fn_) fn_();
}

// --- easing
float easeBackIn(float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // Dips below zero first: t = 0.5 gives about -0.088.
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

float easeBackOut(float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    float u = t - 1.f;
    // The mirror image, 1 - easeBackIn(1 - t): t = 0.5 gives about 1.088, past the end before
    // settling.
    return u * u * ((kBackOvershoot + 1.f) * u + kBackOvershoot) + 1.f;
}

EaseBackIn* EaseBackIn::create(FiniteTimeAction* inner) {
    if (!inner) return nullptr;
    EaseBackIn* a = new (std::nothrow) EaseBackIn();
    if (!a) return nullptr;
    a->inner_ = inner;
    a->initWithDuration(inner->getDuration());
    a->autorelease();
    return a;
}

void EaseBackIn::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    inner_->startWithTarget(t);
}

void EaseBackIn::update(float t) {
    // The inner action's own clock stays still; just the eased t reaches it. That t can leave [0,
    // 1], so a move from 0 to 100 is near -8.8 at half time.
    if (target_) inner_->update(easeBackIn(t));
}

void EaseBackIn::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

EaseBackOut* EaseBackOut::create(FiniteTimeAction* inner) {
    if (!inner) return nullptr;
    EaseBackOut* a = new (std::nothrow) EaseBackOut();
    if (!a) return nullptr;
    a->inner_ = inner;
    a->initWithDuration(inner->getDuration());
    a->autorelease();
    return a;
}

void EaseBackOut::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    inner_->startWithTarget(t);
}

void EaseBackOut::update(float t) {
    if (target_) inner_->update(easeBackOut(t));
}

void EaseBackOut::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

// --- Sequence
Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        // One null entry rejects the whole sequence; an empty list is accepted and is done after
        // its first step.
        if (!a) return nullptr;
        total += a->getDuration();
    }
    Sequence* s = new (std::nothrow) Sequence();
    if (!s) return nullptr;
    s->actions_.assign(actions.begin(), actions.end());
    s->initWithDuration(total);
    s->autorelease();
    return s;
}

void Sequence::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // No child is started yet: each starts when its turn comes, to read the node as the one before
    // left it.
    current_ = 0;
    started_ = false;
}

void Sequence::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    float remaining = dt;
    // One step can finish several children, so zero-length calls do not cost a frame each.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!started_) {
            a->startWithTarget(target_);
            started_ = true;
        }
        // Needed to tell how much of the step the child used: at 0.08 of 0.1 s, a step of 0.05
        // uses 0.02 and passes on 0.03.
        float before = a->getElapsed();
        a->step(remaining);
        // A call inside may have stopped this sequence (its node removed with clean-up).
        if (!target_) return;
        if (!a->isDone()) return;
        // Carry the time this action did not need into the next one.
        remaining = std::max(0.f, remaining - (a->getDuration() - before));
        a->stop();
        ++current_;
        started_ = false;
    }
}

// Counts finished children rather than elapsed time, so rounding in the summed durations cannot
// cut off the last one.
bool Sequence::isDone() const { return !firstTick_ && current_ >= actions_.size(); }

void Sequence::update(float t) {
    // Driven by a wrapper (easing): play forward to the point t of the whole duration.
    if (!target_) return;
    // Clamped because a back easing overshoots. With two 1 s children, t = 0.75 gives 1.5: the
    // first is finished and stopped, the second gets 0.5.
    float at = std::clamp(t, 0.f, 1.f) * duration_;
    float begin = 0.f;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        FiniteTimeAction* a = actions_[i].get();
        float d = a->getDuration();
        // Finished children are not replayed; they just move the starting point along.
        if (i < current_) {
            begin += d;
            continue;
        }
        if (!started_) {
            a->startWithTarget(target_);
            started_ = true;
        }
        bool finished = at >= begin + d;
        // A zero-length child gets 1 directly, which avoids dividing by zero.
        a->update(finished || d <= 0.f ? 1.f : (at - begin) / d);
        if (!target_ || !finished) return;
        a->stop();
        current_ = i + 1;
        started_ = false;
        begin += d;
    }
}

void Sequence::stop() {
    // Just the current child can still be running, as earlier ones were stopped when they
    // finished.
    if (started_ && current_ < actions_.size()) actions_[current_]->stop();
    started_ = false;
    FiniteTimeAction::stop();
}

// --- RepeatForever
RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
    if (!inner) return nullptr;
    RepeatForever* a = new (std::nothrow) RepeatForever();
    if (!a) return nullptr;
    a->inner_ = inner;
    a->autorelease();
    return a;
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    // Taken before the restart sets the elapsed time to zero. An inner action of 0.5 s that
    // reached 0.53 starts its next round with 0.03, so the rhythm does not drift.
    float leftover = std::max(0.f, inner_->getElapsed() - inner_->getDuration());
    inner_->stop();
    // Starting again rereads the node, so a MoveBy continues from where it ended.
    inner_->startWithTarget(target_);
    // One restart per frame at most, so a zero-length inner action cannot spin.
    if (leftover > 0.f && inner_->getDuration() > 0.f) inner_->step(leftover);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

} // namespace kite
