/*
 * Turns touches and key presses into one press sequence with callbacks. While the widget runs with
 * touch enabled, its listener forwards the phases to the onTouch methods; these and pressDown,
 * pressUp and pressCancel share beginPress, endPress and cancelPress. Those three update the
 * flags, then call onPressStateChanged, then the callbacks. tracking_ says a press is held, and
 * later phases arriving without it are ignored. Callbacks may remove the widget, so the entry
 * points hold a RefPtr to it until they return.
 */
#include "engine/ui/Widget.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"

namespace kite::ui {
namespace {

// Does an ancestor cut the point away (a clipping panel, a scroll view's frame)?
bool clippedAway(const Node* widget, const Vec2& worldPoint) {
    // The walk starts at the parent, since hitTest has checked the widget's own rectangle; each
    // clipping ancestor is asked in its own space, so its scale and rotation count.
    for (const Node* p = widget->getParent(); p; p = p->getParent()) {
        bool clips = dynamic_cast<const ScrollView*>(p) != nullptr;
        if (!clips) {
            const auto* panel = dynamic_cast<const Panel*>(p);
            clips = panel && panel->isClippingEnabled();
        }
        if (!clips) continue;
        const Vec2 local = p->convertToNodeSpace(worldPoint);
        const Size s = p->getContentSize();
        if (!Rect(0, 0, s.width, s.height).contains(local)) return true;
    }
    return false;
}

} // namespace

Widget* Widget::create() {
    return createAutoreleased<Widget>([](Widget& w) { return w.init(); });
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    // Outside the running scene the flag is enough: onEnter reads it.
    if (!isRunning()) return;
    if (on)
        registerListener();
    else
        unregisterListener();
}

void Widget::setSwallowTouches(bool on) {
    swallow_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).contains(local)) return false;
    return !clippedAway(this, worldPoint);
}

void Widget::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerListener();
}

void Widget::onExit() {
    unregisterListener();
    // A touch held while the widget leaves the scene can never end here.
    if (tracking_ || highlighted_) {
        // Later phases of the touch now do nothing. Only the hook is told here; the touch callback
        // gets no Canceled.
        tracking_ = false;
        highlighted_ = false;
        onPressStateChanged();
    }
    Node::onExit();
}

void Widget::registerListener() {
    // One listener at most, so a repeated call cannot make a touch arrive twice.
    if (listener_) return;
    TouchListener* listener = TouchListener::create();
    if (!listener) return;
    listener->setSwallowTouches(swallow_);
    // The listener goes away with this widget (onExit, cleanup, destructor), so `this` stays valid.
    listener->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const Touch& t) { onTouchEnded(t); };
    listener->onCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    listener_ = listener;
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void Widget::unregisterListener() {
    if (!listener_) return;
    Director::getInstance()->getEventDispatcher().removeEventListener(listener_.get());
    listener_.reset();
}

void Widget::fireTouch(TouchEventType type) {
    // A copy: the handler may replace itself.
    if (TouchCallback cb = touch_) cb(this, type);
}

void Widget::fireClick() {
    if (ClickCallback cb = click_) cb(this);
}

void Widget::beginPress() {
    tracking_ = true;
    highlighted_ = true;
    onPressStateChanged();
    fireTouch(TouchEventType::Began);
}

void Widget::endPress(bool onWidget) {
    if (!onWidget) {
        cancelPress();
        return;
    }
    // The widget is idle before the handlers run, so an Ended handler may begin a new press. The
    // click follows even when that handler took the widget out of the scene.
    tracking_ = false;
    highlighted_ = false;
    onPressStateChanged();
    fireTouch(TouchEventType::Ended);
    fireClick();
}

void Widget::cancelPress() {
    tracking_ = false;
    highlighted_ = false;
    onPressStateChanged();
    fireTouch(TouchEventType::Canceled);
}

bool Widget::onTouchBegan(const Touch& t) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(t.location)) return false;
    // Handlers may remove this widget from the scene.
    RefPtr<Widget> keep(this);
    beginPress();
    return true;
}

// Sliding off ends the press for good: tracking_ is then false, so sliding back does nothing and
// lifting there gives no click.
void Widget::onTouchMoved(const Touch& t) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    if (hitTest(t.location)) {
        fireTouch(TouchEventType::Moved);
        return;
    }
    // Left the widget while held: the touch is cancelled for it and no longer followed.
    cancelPress();
}

void Widget::onTouchEnded(const Touch& t) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    endPress(hitTest(t.location));
}

void Widget::onTouchCancelled(const Touch&) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    cancelPress();
}

bool Widget::pressDown() {
    // No listener stands in front of this path, so it checks isRunning itself; no position is
    // tested. The tracking_ test stops a key from starting a press that a finger already holds.
    if (tracking_ || !enabled_ || !touchEnabled_ || !isRunning() || !isVisibleInTree()) return false;
    RefPtr<Widget> keep(this);
    beginPress();
    return true;
}

void Widget::pressUp() {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    // A key has no position, so its release counts as on the widget.
    endPress(true);
}

void Widget::pressCancel() {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    cancelPress();
}

void Widget::notifyFocused() {
    if (auto cb = focused_) cb(this);
}

} // namespace kite::ui
