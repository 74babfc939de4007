#include "engine/actions/Animate.h"
#include <cmath>
#include <new>
#include "engine/scene/Node.h"

namespace kite {

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerFrame, unsigned loops) {
    Animation* a = new (std::nothrow) Animation();
    if (!a) return nullptr;
    for (AnimationFrame* f : frames) {
        // A frame that could not be found is skipped rather than shown as nothing.
        if (f) a->frames_.emplace_back(f);
    }
    a->delay_ = delayPerFrame > 0.f ? delayPerFrame : 0.f;
    a->loops_ = loops > 0 ? loops : 1;
    a->autorelease();
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    Animate* a = new (std::nothrow) Animate();
    if (!a) return nullptr;
    a->animation_ = animation;
    a->initWithDuration(animation->duration());
    a->autorelease();
    return a;
}

void Animate::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    frameTarget_ = dynamic_cast<FrameTarget*>(t);
    lastIndex_ = -1;
}

void Animate::update(float t) {
    if (!target_ || !frameTarget_) return;
    const auto& frames = animation_->frames();
    if (frames.empty()) return;
    const size_t total = frames.size() * animation_->loops();
    // The small bias keeps a frame boundary reached by summed frame times on the new frame.
    size_t index = static_cast<size_t>(std::floor(t * static_cast<float>(total) + 1e-3f));
    if (index >= total) index = total - 1;
    int shown = static_cast<int>(index % frames.size());
    if (static_cast<int>(index) == lastIndex_) return;
    lastIndex_ = static_cast<int>(index);
    frameTarget_->showFrame(frames[static_cast<size_t>(shown)].get());
}

} // namespace kite
