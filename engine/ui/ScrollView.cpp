/*
 * Scrolls content by moving one inner panel behind a clipped frame. Drag, wheel, glide, jumps and
 * scrollToShow each work out a wanted position and pass it to setInnerContainerPosition, where
 * clampInner holds it in range, so none needs limits of its own. A touch, a wheel turn or a jump
 * first stops a running glide, which would otherwise overwrite the x they set. tracking_ marks a
 * held touch and dragging_ one that has passed the slop; the wheel has its own listener, living
 * from onEnter to onExit.
 */
#include "engine/ui/ScrollView.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"

namespace kite::ui {
namespace {

constexpr const char* kGlideKey = "kite.scrollView.glide";
constexpr float kBarThickness = 4.f;

// The thin bar showing which part of the inner container is in view.
class ScrollBar : public Node {
public:
    explicit ScrollBar(const ScrollView* view) : view_(view) {}
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override {
        if (!view_->isScrollBarEnabled()) return;
        const Size frame = view_->getContentSize();
        const Size inner = view_->getInnerContainerSize();
        const Vec2 pos = view_->getInnerContainerPosition();
        const bool horizontal = view_->getDirection() == ScrollDirection::Horizontal;
        const float viewLen = horizontal ? frame.width : frame.height;
        const float innerLen = horizontal ? inner.width : inner.height;
        // Content that fits needs no bar; leaving here also keeps the divisors below above zero.
        if (innerLen <= viewLen || viewLen <= 0.f) return;
        // The bar takes the same share of the view as the view takes of the content, but at least
        // 16 points. A view of 200 over content of 800 gives 200 * 200 / 800 = 50; a horizontal
        // position of -300 is then half of the 600 of travel and puts the bar at 0.5 * (200 - 50)
        // = 75.
        const float barLen = std::max(kBarThickness * 4, viewLen * viewLen / innerLen);
        const float travel = innerLen - viewLen;
        // Horizontal: 0 at the left end; vertical: 0 at the top end.
        const float done = horizontal ? -pos.x / travel : 1.f - (pos.y - (viewLen - innerLen)) / travel;
        const float at = std::clamp(done, 0.f, 1.f) * (viewLen - barLen);
        const Affine place = horizontal ? Affine{1, 0, 0, 1, at, 1.f}
                                        : Affine{1, 0, 0, 1, frame.width - kBarThickness - 1.f, viewLen - barLen - at};
        renderer.drawSolid(world * place, horizontal ? barLen : kBarThickness, horizontal ? kBarThickness : barLen,
                           r * 0.6f, g * 0.6f, b * 0.6f, a * 0.7f);
    }

private:
    const ScrollView* view_;
};

} // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>([](ScrollView& v) { return v.init(); });
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.f, 0.f});
    // Only the flag is set: the listener is registered when the view enters the scene
    // (Widget::onEnter).
    touchEnabled_ = true;
    inner_ = Panel::create();
    if (!inner_) return false;
    // Attached through Node, since this class's addChild would put the panel inside itself.
    Node::addChild(inner_, 0);
    auto* bar = new (std::nothrow) ScrollBar(this);
    if (!bar) return false;
    bar->autorelease();
    bar_ = bar;
    Node::addChild(bar_, 1 << 30);
    return true;
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}
// Only the content goes; the panel and the bar stay, so inner_ and bar_ keep pointing at live
// nodes.
void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    // The limits depend on the frame, so the position is clamped again; inner_ is null until init
    // has made the panel.
    if (inner_) inner_->setPosition(clampInner(inner_->getPosition()));
}

void ScrollView::setInnerContainerSize(const Size& s) {
    inner_->setContentSize(Size(std::max(0.f, s.width), std::max(0.f, s.height)));
    inner_->setPosition(clampInner(inner_->getPosition()));
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::setInnerContainerPosition(const Vec2& p) { inner_->setPosition(clampInner(p)); }

// Along the scrolling axis the position runs from frame size minus inner size up to 0: a view 300
// wide over content 1000 wide allows -700 to 0. Taking the smaller of that and 0 pins content that
// fits at 0 and keeps the lower bound from passing the upper, which std::clamp requires. The other
// axis ignores p altogether.
Vec2 ScrollView::clampInner(Vec2 p) const {
    const Size frame = getContentSize();
    const Size inner = inner_->getContentSize();
    const float minX = std::min(0.f, frame.width - inner.width);
    const float minY = std::min(0.f, frame.height - inner.height);
    // The top-aligned place across the scrolling axis (and the start of a vertical one).
    const float topY = frame.height - inner.height;
    if (direction_ == ScrollDirection::Horizontal) return Vec2(std::clamp(p.x, minX, 0.f), topY);
    return Vec2(0.f, std::clamp(p.y, minY, 0.f));
}

void ScrollView::jumpToLeft() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(0.f, inner_->getPositionY()));
}

void ScrollView::jumpToTop() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(inner_->getPositionX(), getContentSize().height - inner_->getContentSize().height));
}

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    stopAutoScroll();
    // Written as a negation so that NaN jumps too, like zero and negative times; the glide then
    // divides by a positive duration.
    if (!(seconds > 0.f)) {
        jumpToLeft();
        return;
    }
    glideFrom_ = inner_->getPosition();
    glideTime_ = 0.f;
    glideDuration_ = seconds;
    glideEased_ = attenuated;
    schedule(
        [this](float dt) {
            glideTime_ += dt;
            float t = std::min(1.f, glideTime_ / glideDuration_);
            // Half the time gives 1 - 0.5 * 0.5 = 0.75 of the way, so a glide from -400 then
            // stands at -100.
            if (glideEased_) t = 1.f - (1.f - t) * (1.f - t);
            setInnerContainerPosition(Vec2(glideFrom_.x * (1.f - t), inner_->getPositionY()));
            if (glideTime_ >= glideDuration_) unschedule(kGlideKey);
        },
        0.f, kGlideKey);
}

void ScrollView::stopAutoScroll() {
    if (isScheduled(kGlideKey)) unschedule(kGlideKey);
}

void ScrollView::draw(Renderer& renderer, const Affine& world, float, float, float, float) {
    // Popped by the renderer once the inner container and the bar are drawn.
    const Size s = getContentSize();
    renderer.pushClip(world, s.width, s.height);
}

bool ScrollView::onTouchBegan(const Touch& t) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(t.location)) return false;
    RefPtr<Widget> keep(this);
    stopAutoScroll();
    dragging_ = false;
    tracking_ = true;
    fireTouch(TouchEventType::Began);
    return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    const bool horizontal = direction_ == ScrollDirection::Horizontal;
    // The drag is measured in the view's own space (it may be scaled or rotated).
    const Vec2 now = convertToNodeSpace(t.location), before = convertToNodeSpace(t.previous);
    if (!dragging_) {
        const Vec2 moved = now - convertToNodeSpace(t.start);
        // Only distance along the scrolling axis counts, and exactly 8 points is still a press.
        // The content does not catch up on the slop: in an unscaled view, a press at x = 100 seen
        // at 106 and then at 112 becomes a drag at 112 and moves the content by the last 6.
        if (std::abs(horizontal ? moved.x : moved.y) <= kDragSlop) {
            fireTouch(TouchEventType::Moved);
            return;
        }
        dragging_ = true;
        // From here on the touch is a scroll: the buttons under it let go without acting.
        if (listener_) Director::getInstance()->getEventDispatcher().cancelTouchForOthers(t.id, listener_.get());
    }
    Vec2 delta = now - before;
    if (horizontal)
        delta.y = 0.f;
    else
        delta.x = 0.f;
    setInnerContainerPosition(inner_->getPosition() + delta);
    fireTouch(TouchEventType::Moved);
}

void ScrollView::onTouchEnded(const Touch& t) {
    if (!tracking_) return;
    // The Ended handler may release the view, which the hit test after it still needs.
    RefPtr<Widget> keep(this);
    tracking_ = false;
    dragging_ = false;
    fireTouch(TouchEventType::Ended);
    if (hitTest(t.location)) fireClick();
}

void ScrollView::onTouchCancelled(const Touch&) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    tracking_ = false;
    dragging_ = false;
    fireTouch(TouchEventType::Canceled);
}

void ScrollView::onEnter() {
    Widget::onEnter();
    if (wheel_) return;
    MouseListener* wheel = MouseListener::create();
    if (!wheel) return;
    // The listener goes away with this view (onExit), so `this` stays valid.
    wheel->onMouseScrolled = [this](Vec2 location, Vec2 notches) { onWheel(location, notches); };
    wheel_ = wheel;
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel, this);
}

void ScrollView::onExit() {
    if (wheel_) {
        Director::getInstance()->getEventDispatcher().removeEventListener(wheel_.get());
        wheel_.reset();
    }
    Widget::onExit();
}

void ScrollView::onWheel(Vec2 location, Vec2 notches) {
    if (!enabled_ || !isVisibleInTree() || !hitTest(location)) return;
    stopAutoScroll();
    // Turning the wheel away from the user shows what lies left (or above); tilting it right
    // shows what lies right.
    Vec2 delta;
    // One notch away from the user (notches.y = 1) adds 110 to x, taking -300 to -190, nearer the
    // left end; a vertical view subtracts it, since its top lies at the negative limit.
    if (direction_ == ScrollDirection::Horizontal)
        delta.x = (notches.y - notches.x) * kWheelStep;
    else
        delta.y = (notches.x - notches.y) * kWheelStep;
    setInnerContainerPosition(inner_->getPosition() + delta);
}

void ScrollView::scrollToShow(const Node* node) {
    if (!node) return;
    // The node's box in the view's space.
    const Affine toView = node->nodeToWorldTransform();
    const Size size = node->getContentSize();
    const Vec2 corners[] = {toView.apply({0.f, 0.f}), toView.apply({size.width, size.height})};
    Vec2 lo = convertToNodeSpace(corners[0]), hi = convertToNodeSpace(corners[1]);
    // A mirroring transform can swap the corners, and the tests below need lo to be the smaller.
    if (lo.x > hi.x) std::swap(lo.x, hi.x);
    if (lo.y > hi.y) std::swap(lo.y, hi.y);
    // A little room around it, for the focus frame.
    constexpr float kRoom = 10.f;
    lo = lo - Vec2(kRoom, kRoom);
    hi = hi + Vec2(kRoom, kRoom);
    const Size frame = getContentSize();
    Vec2 shift;
    // In a view 300 wide, a node spanning 280 to 360 becomes 270 to 370 with its room and shifts
    // the content by 300 - 370 = -70.
    if (direction_ == ScrollDirection::Horizontal) {
        if (lo.x < 0.f)
            shift.x = -lo.x;
        else if (hi.x > frame.width)
            shift.x = frame.width - hi.x;
    } else {
        if (lo.y < 0.f)
            shift.y = -lo.y;
        else if (hi.y > frame.height)
            shift.y = frame.height - hi.y;
    }
    // Already in view: leaving before stopAutoScroll lets a running glide go on.
    if (shift == Vec2()) return;
    stopAutoScroll();
    setInnerContainerPosition(inner_->getPosition() + shift);
}

} // namespace kite::ui
