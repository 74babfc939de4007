#pragma once
// Frame animation: shows a list of frames one after another on a FrameTarget.
// The frame type and the target are interfaces so that the core does not depend on pictures.
#include <vector>
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace kite {

// A displayable frame (a sprite frame in the media layer).
class AnimationFrame : public Ref {};

// A node that can show an AnimationFrame (a sprite).
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void showFrame(AnimationFrame* frame) = 0;
};

// Frames shown for `delayPerFrame` seconds each, the whole list played `loops` times.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerFrame, unsigned loops = 1);
    const std::vector<RefPtr<AnimationFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_); }
private:
    std::vector<RefPtr<AnimationFrame>> frames_;
    float delay_ = 0.f;
    unsigned loops_ = 1;
};

// Plays an Animation on a target node that implements FrameTarget (others are left alone).
class Animate : public FiniteTimeAction {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }
private:
    RefPtr<Animation> animation_;
    FrameTarget* frameTarget_ = nullptr;
    int lastIndex_ = -1;
};

} // namespace kite
