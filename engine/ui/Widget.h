#pragma once
// The base of UI widgets: a node that can take touches on its content rectangle through its own
// touch listener (swallowing by default), with touch-enabled, enabled and bright states.
#include <functional>
#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace kite::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
public:
    using ClickCallback = std::function<void(Ref* sender)>;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    const char* kindName() const override { return "Widget"; }

    // A touch-enabled widget registers its listener while running.
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Disabled widgets take no touches and show their disabled look.
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // Not bright: drawn greyed (buttons show the disabled picture).
    virtual void setBright(bool on) { bright_ = on; }
    bool isBright() const { return bright_; }
    void setSwallowTouches(bool on);
    bool isSwallowingTouches() const { return swallow_; }
    // Does the design-point location lie on this widget (and inside every clipping ancestor)?
    virtual bool hitTest(const Vec2& worldPoint) const;

    // Works the widget as a finger on it would, for keys and pads: pressDown is the touch's
    // began, pressUp its end on the widget (then the click), pressCancel its cancel, through the
    // same handlers. pressDown is false when the widget takes no touch now (not touch-enabled,
    // disabled, hidden or not in the running scene) or is already held.
    bool pressDown();
    void pressUp();
    void pressCancel();
    // Whether keyboard and pad focus may rest on it (buttons: yes, unless switched off).
    void setFocusable(bool on) { focusable_ = on; }
    bool isFocusable() const { return focusable_; }
    // Called when keyboard or pad focus comes to this widget.
    void setFocusCallback(std::function<void(Widget*)> cb) { focused_ = std::move(cb); }
    void notifyFocused();
    // The choice the focus starts on when its screen opens (the safe answer of a question).
    void setFocusDefault(bool on) { focusDefault_ = on; }
    bool isFocusDefault() const { return focusDefault_; }

    void addClickEventListener(ClickCallback cb) { click_ = std::move(cb); }
    void addTouchEventListener(TouchCallback cb) { touch_ = std::move(cb); }
    bool isHighlighted() const { return highlighted_; }

    void onEnter() override;
    void onExit() override;

protected:
    // Phases as the widget sees them; a touch that leaves the widget while held is cancelled.
    virtual bool onTouchBegan(const Touch& t);
    virtual void onTouchMoved(const Touch& t);
    virtual void onTouchEnded(const Touch& t);
    virtual void onTouchCancelled(const Touch& t);
    virtual void onPressStateChanged() {}
    void registerListener();
    void unregisterListener();
    void fireTouch(TouchEventType type);
    void fireClick();
    // The press itself once a touch or a key is taken; the widget is tracking it afterwards.
    void beginPress();
    void endPress(bool onWidget);
    void cancelPress();

    ClickCallback click_;
    TouchCallback touch_;
    RefPtr<TouchListener> listener_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool focusable_ = false;
    bool focusDefault_ = false;
    std::function<void(Widget*)> focused_;
};

} // namespace kite::ui
