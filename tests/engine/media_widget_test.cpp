// Widgets: button phases and cancel, enabled and swallowing, scroll view limits and clipping.
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

class WidgetTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture("btn.png", 100, 40, kWhite);
        writePicture("btn_down.png", 100, 40, kBlue);
    }
    EventDispatcher& events() { return director().getEventDispatcher(); }

    // A button centred at `at` that records its phases and clicks.
    ui::Button* button(Vec2 at, Node* parent = nullptr) {
        ui::Button* b = ui::Button::create("btn.png", "btn_down.png");
        b->setPosition(at);
        b->addTouchEventListener([this](Ref*, ui::TouchEventType t) { phases.push_back(t); });
        b->addClickEventListener([this](Ref*) { ++clicks; });
        (parent ? parent : scene.get())->addChild(b);
        return b;
    }

    using P = ui::TouchEventType;
    std::vector<P> phases;
    int clicks = 0;
};

TEST_F(WidgetTest, ButtonReportsPhasesAndClicksOnEndedInside) {
    ui::Button* b = button({300, 200});
    EXPECT_EQ(b->getContentSize(), Size(100, 40));
    EXPECT_TRUE(b->isTouchEnabled());
    events().touchBegan(1, {300, 200});
    EXPECT_TRUE(b->isHighlighted());
    draw();
    EXPECT_TRUE(near(at(300, 200), kBlue));  // the pressed picture
    events().touchMoved(1, {310, 205});
    events().touchEnded(1, {310, 205});
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Ended}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isHighlighted());
    draw();
    EXPECT_TRUE(near(at(300, 200), kWhite));
}

TEST_F(WidgetTest, ATouchLeavingTheButtonIsCancelledAndNoLongerTracked) {
    button({300, 200});
    events().touchBegan(1, {300, 200});
    events().touchMoved(1, {500, 200});  // off the button
    events().touchMoved(1, {300, 200});  // back on it: not tracked any more
    events().touchEnded(1, {300, 200});
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Canceled}));
    EXPECT_EQ(clicks, 0);

    phases.clear();
    events().touchBegan(2, {300, 200});
    events().touchEnded(2, {500, 200});  // lifted outside without a move
    events().touchBegan(3, {300, 200});
    events().touchCancelled(3, {300, 200});
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Canceled, P::Began, P::Canceled}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, DisabledHiddenOrUntouchableButtonsTakeNoTouchesAndSwallowingHidesTouchesBelow) {
    ui::Button* b = button({300, 200});
    int below = 0;
    TouchListener* under = TouchListener::create();
    under->onBegan = [&](const Touch&) {
        ++below;
        return true;
    };
    events().addEventListenerWithSceneGraphPriority(under, scene.get());

    events().touchBegan(1, {300, 200});
    events().touchEnded(1, {300, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 0);  // swallowed by the button

    b->setSwallowTouches(false);
    events().touchBegan(2, {300, 200});
    events().touchEnded(2, {300, 200});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(below, 1);

    b->setEnabled(false);
    events().touchBegan(3, {300, 200});
    events().touchEnded(3, {300, 200});
    b->setEnabled(true);
    b->setTouchEnabled(false);
    events().touchBegan(4, {300, 200});
    events().touchEnded(4, {300, 200});
    b->setTouchEnabled(true);
    b->setVisible(false);
    events().touchBegan(5, {300, 200});
    events().touchEnded(5, {300, 200});
    EXPECT_EQ(clicks, 2);
    b->setVisible(true);
    events().touchBegan(6, {300, 200});
    events().touchEnded(6, {300, 200});
    EXPECT_EQ(clicks, 3);
}

TEST_F(WidgetTest, ListenersAreRegisteredOnlyWhileRunning) {
    const size_t before = events().listenerCount();
    ui::Button* b = ui::Button::create("btn.png");
    RefPtr<ui::Button> keep(b);
    EXPECT_EQ(events().listenerCount(), before);
    scene->addChild(b);
    EXPECT_EQ(events().listenerCount(), before + 1);
    b->removeFromParent();
    EXPECT_EQ(events().listenerCount(), before);
}

TEST_F(WidgetTest, NotBrightButtonShowsItsDisabledLookAndExplicitSizeStretches) {
    ui::Button* b = button({300, 200});
    b->setBright(false);
    draw();
    EXPECT_TRUE(near(at(300, 200), Rgba{128, 128, 128}, 4)) << show(at(300, 200));
    b->loadTextureDisabled("btn_down.png");
    b->setContentSize(Size(200, 40));
    b->loadTextureNormal("btn.png");  // a set size stays
    EXPECT_EQ(b->getContentSize(), Size(200, 40));
    draw();
    EXPECT_TRUE(near(at(395, 200), kBlue));
}

TEST_F(WidgetTest, ScrollViewDragsWithinItsLimitsAndItsButtonsStayClickable) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize(Size(400, 100));
    view->setPosition(100, 100);
    view->setInnerContainerSize(Size(1000, 100));
    view->setScrollBarEnabled(false);
    scene->addChild(view);
    ui::Button* inside = button({150, 50}, view);  // in the inner container
    ASSERT_EQ(inside->getParent(), view->getInnerContainer());
    button({650, 50}, view);  // beyond the frame: clipped, not clickable

    events().touchBegan(1, {400, 150});
    events().touchMoved(1, {-1000, 150});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-600, 0));
    events().touchMoved(1, {1000, 150});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    events().touchMoved(1, {900, 170});  // vertical part ignored
    events().touchEnded(1, {900, 170});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, 0));

    view->jumpToLeft();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    events().touchBegan(2, {250, 150});
    events().touchEnded(2, {250, 150});
    EXPECT_EQ(clicks, 1);
    events().touchBegan(3, {750, 150});  // the clipped button's place, outside the frame
    events().touchEnded(3, {750, 150});
    EXPECT_EQ(clicks, 1);

    draw();
    EXPECT_TRUE(near(at(250, 150), kWhite));
    EXPECT_TRUE(near(at(520, 150), kBlack));  // the second button is drawn only inside the frame

    // A smaller inner container does not move at all.
    view->setInnerContainerSize(Size(300, 100));
    view->setInnerContainerPosition(Vec2(-50, 0));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(WidgetTest, ScrollToLeftGlidesThereOverTime) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize(Size(400, 100));
    view->setInnerContainerSize(Size(1000, 100));
    scene->addChild(view);
    view->setInnerContainerPosition(Vec2(-600, 0));
    view->scrollToLeft(0.5f, true);
    director().stepFrame(0.25f);
    const float halfway = view->getInnerContainerPosition().x;
    EXPECT_GT(halfway, -600.f);
    EXPECT_LT(halfway, 0.f);
    director().stepFrame(0.3f);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(WidgetTest, ImageViewKeepsItsSizeOrTakesEachPictures) {
    writePicture("small.png", 20, 10, kRed);
    ui::ImageView* v = ui::ImageView::create("btn.png");
    EXPECT_EQ(v->getContentSize(), Size(100, 40));  // first picture's size
    v->loadTexture("small.png");
    EXPECT_EQ(v->getContentSize(), Size(100, 40));  // stretched into the given size
    v->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(v->getContentSize(), Size(20, 10));
    v->loadTexture("btn.png");
    EXPECT_EQ(v->getContentSize(), Size(100, 40));
    EXPECT_EQ(v->getTextureFile(), "btn.png");
}

TEST_F(WidgetTest, TextAtlasSizesToItsText) {
    writePicture("nums.png", 110, 20, kWhite);
    ui::TextAtlas* t = ui::TextAtlas::create("12", "nums.png", 10, 20, "0");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(20, 20));
    EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
    t->setString("10:00");
    EXPECT_EQ(t->getString(), "10:00");
    EXPECT_EQ(t->getContentSize(), Size(50, 20));
}

} // namespace
} // namespace kite::test
