#pragma once
// A horizontal (or vertical) scroll view: children live in an inner container of a set size,
// dragged within limits, clipped to the view's frame. addChild / removeAllChildren act on the
// inner container. A press becomes a drag once it has moved a few points along the scrolling
// axis; the children that took the same touch (a card's buttons) then see it cancelled, so a
// drag never works the button it began on. The mouse wheel over the view scrolls it too.
// Anchor (0, 0).
// The inner container keeps the size it is given; when it is smaller than the view along the
// scrolling axis it does not move. Across that axis it is aligned to the view's top.
#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

namespace kite::ui {

enum class ScrollDirection { Horizontal, Vertical };

class ScrollView : public Widget {
public:
    static ScrollView* create();
    bool init() override;
    const char* kindName() const override { return "ScrollView"; }
    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }
    void setInnerContainerSize(const Size& s);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    // Inner container position (its bottom-left in the view's space); clamped to the limits.
    Vec2 getInnerContainerPosition() const;
    void setInnerContainerPosition(const Vec2& p);
    void jumpToLeft();
    // Glides to the left end over `seconds` (attenuated: slowing down towards the end).
    void scrollToLeft(float seconds, bool attenuated);
    void jumpToTop();
    // True while a finger drags the content (once past the few points a press may wander).
    bool isDragging() const { return dragging_; }
    // Scrolls the least needed to show the whole of a node inside the view (focus moving to it).
    void scrollToShow(const Node* node);
    // How far a press moves before it is a drag, and one wheel notch, in the view's points.
    static constexpr float kDragSlop = 8.f;
    static constexpr float kWheelStep = 110.f;
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setContentSize(const Size& s) override;
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override;
    void onEnter() override;
    void onExit() override;

protected:
    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;

private:
    Vec2 clampInner(Vec2 p) const;
    void stopAutoScroll();
    void onWheel(Vec2 location, Vec2 notches);
    Panel* inner_ = nullptr;
    RefPtr<MouseListener> wheel_;
    Node* bar_ = nullptr;
    bool dragging_ = false;
    Vec2 glideFrom_;
    float glideTime_ = 0.f, glideDuration_ = 0.f;
    bool glideEased_ = false;
    ScrollDirection direction_ = ScrollDirection::Horizontal;
    bool scrollBar_ = true;
};

} // namespace kite::ui
