// Widgets: button phases and cancel, enabled and swallowing, scroll view limits and clipping.
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Panel.h"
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

TEST_F(WidgetTest, AKeyPressWorksTheButtonThroughItsOwnTouchPath) {
    ui::Button* b = button({300, 200});
    ASSERT_TRUE(b->pressDown());
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_FALSE(b->pressDown());  // already held
    b->pressUp();
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Ended}));
    EXPECT_EQ(clicks, 1);
    b->pressUp();  // not held: nothing
    ASSERT_TRUE(b->pressDown());
    b->pressCancel();
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Ended, P::Began, P::Canceled}));
    EXPECT_EQ(clicks, 1);

    // Where a finger could not press it, neither can a key.
    struct Case {
        const char* what;
        void (*set)(ui::Button*, bool);
    };
    const Case cases[] = {
        {"disabled", [](ui::Button* w, bool on) { w->setEnabled(!on); }},
        {"touch off", [](ui::Button* w, bool on) { w->setTouchEnabled(!on); }},
        {"hidden", [](ui::Button* w, bool on) { w->setVisible(!on); }},
    };
    for (const Case& c : cases) {
        c.set(b, true);
        EXPECT_FALSE(b->pressDown()) << c.what;
        c.set(b, false);
    }
    b->removeFromParent();
    EXPECT_FALSE(b->pressDown());
    EXPECT_EQ(clicks, 1);
}

class ScrollPressTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = ui::ScrollView::create();
        view->setContentSize(Size(400, 100));
        view->setPosition(100, 100);
        view->setInnerContainerSize(Size(1000, 100));
        scene->addChild(view);
        cell = button({150, 50}, view);
        // As the skin cards: the card lets the touch through to the view.
        cell->setSwallowTouches(false);
    }
    ui::ScrollView* view = nullptr;
    ui::Button* cell = nullptr;
};

TEST_F(ScrollPressTest, APressThatWandersAFewPointsStaysAPressOnTheCard) {
    events().touchBegan(1, {250, 150});
    events().touchMoved(1, {250 + ui::ScrollView::kDragSlop, 152});
    events().touchEnded(1, {250 + ui::ScrollView::kDragSlop, 152});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(phases.back(), P::Ended);
}

TEST_F(ScrollPressTest, APressThatMovesFurtherScrollsAndCancelsTheCardsPress) {
    events().touchBegan(1, {250, 150});
    events().touchMoved(1, {220, 150});
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-30, 0));
    // The card heard the move (the touch is still on it), then lost the touch to the scroll.
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Canceled}));
    events().touchMoved(1, {215, 150});
    events().touchEnded(1, {215, 150});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-35, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Canceled}));
}

TEST_F(ScrollPressTest, TheWheelScrollsTheViewUnderThePointerOnly) {
    struct Case {
        Vec2 at;
        Vec2 notches;
        float x;   // inner container afterwards
    };
    const Case cases[] = {
        {{300, 150}, {0, -2}, -2 * ui::ScrollView::kWheelStep},  // towards the user: further right
        {{300, 150}, {0, 1}, -ui::ScrollView::kWheelStep},
        {{300, 150}, {1, 0}, -2 * ui::ScrollView::kWheelStep},   // tilted right
        {{700, 150}, {0, -3}, -2 * ui::ScrollView::kWheelStep},  // beside the view: nothing
        {{300, 150}, {0, 50}, 0.f},                              // stops at the end
    };
    for (const Case& c : cases) {
        events().mouseScrolled(c.at, c.notches);
        EXPECT_EQ(view->getInnerContainerPosition().x, c.x) << c.at.x << " " << c.notches.y;
    }
}

class FocusTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        nav.attach(scene.get());
    }
    ui::Button* named(Vec2 at, const std::string& name, Node* parent = nullptr) {
        ui::Button* b = button(at, parent);
        b->setName(name);
        return b;
    }
    std::string focused() const { return nav.getFocused() ? nav.getFocused()->getName() : "-"; }
    // Draws what the navigator lays over a frame, on its own (over black).
    void drawFrame() {
        struct Overlay : Node {
            ui::FocusNavigator* nav = nullptr;
            void drawOverlay(Renderer& r) override { nav->draw(r); }
        };
        RefPtr<Overlay> overlay(new Overlay());
        overlay->autorelease();
        overlay->nav = &nav;
        renderer().renderFrame(overlay.get());
    }
    ui::FocusNavigator nav;
};

TEST_F(FocusTest, FocusShowsFirstThenMovesToTheNearestButtonThatWay) {
    named({512, 288}, "middle");
    named({800, 300}, "right");
    named({700, 500}, "upper right");
    named({200, 288}, "left");
    named({512, 100}, "below");
    EXPECT_EQ(focused(), "-");
    drawFrame();
    EXPECT_TRUE(near(at(459, 288), kBlack));   // just left of the middle button: no frame yet
    nav.move({1, 0});  // the first move only shows the focus, nearest the middle
    EXPECT_EQ(focused(), "middle");
    drawFrame();
    EXPECT_TRUE(near(at(459, 288), kWhite)) << show(at(459, 288));   // the frame's white line
    EXPECT_TRUE(near(at(512, 288), kBlack));   // only a frame: the button itself is not drawn here
    const std::pair<Vec2, const char*> steps[] = {
        {{1, 0}, "right"}, {{0, 1}, "upper right"}, {{0, 1}, "upper right"},  // nothing above: stays
        {{-1, 0}, "left"},   // the middle lies more below than left of it
        {{1, 0}, "middle"}, {{0, -1}, "below"},
    };
    for (const auto& [way, name] : steps) {
        nav.move(way);
        EXPECT_EQ(focused(), name) << way.x << "," << way.y;
    }
    ASSERT_TRUE(nav.press());
    nav.release();
    EXPECT_EQ(clicks, 1);

    // A finger on the screen puts the frame away; the next move shows it again where it was.
    events().touchBegan(1, {20, 20});
    events().touchEnded(1, {20, 20});
    EXPECT_EQ(focused(), "-");
    nav.move({0, 1});
    EXPECT_EQ(focused(), "below");
}

// Up and down go to the next row in reading order, however far across it lies: no button is
// skipped for one straight below further on (a menu's name button, then its play button, then the
// row under it). Sideways, a button far off up or down is not what "right" means.
TEST_F(FocusTest, UpAndDownGoRowByRowSidewaysStaysNearTheLine) {
    named({512, 288}, "middle");
    named({960, 520}, "corner");      // up and well to the right, as a menu's settings button
    named({980, 120}, "row end");
    named({1010, 560}, "far up");     // right of the row's end, but much further up
    named({100, 116}, "row start");   // the bottom row, its middle a little higher than the end's
    const std::pair<Vec2, const char*> steps[] = {
        {{0, 1}, "middle"},     // the first move only shows the focus
        {{0, 1}, "corner"},     // the next row up
        {{0, 1}, "far up"},
        {{0, 1}, "far up"},     // the top row: stays
        {{0, -1}, "corner"},
        {{0, -1}, "middle"},    // not "row end", straight below but a row further on
        {{0, -1}, "row start"}, // the bottom row, the one nearest across
        {{1, 0}, "row end"},
        {{1, 0}, "row end"},    // "far up" is not what "right" means
    };
    for (const auto& [way, name] : steps) {
        nav.move(way);
        EXPECT_EQ(focused(), name) << way.x << "," << way.y;
    }
    std::vector<std::string> order;
    for (ui::Widget* w : ui::FocusNavigator::readingOrder(nav.candidates())) order.push_back(w->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"far up", "corner", "middle", "row start", "row end"}));
}

TEST_F(FocusTest, OnlyButtonsAboveTheTopModalPanelTakeFocus) {
    named({512, 288}, "menu");
    ui::Panel* dialog = ui::Panel::create();
    dialog->setContentSize(Size(1024, 576));
    dialog->setTouchEnabled(true);
    scene->addChild(dialog);
    named({300, 300}, "close", dialog);
    named({600, 300}, "ok", dialog);
    std::vector<std::string> names;
    for (ui::Widget* w : nav.candidates()) names.push_back(w->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"close", "ok"}));
    nav.next();  // shows the focus on the one nearest the middle
    EXPECT_EQ(focused(), "ok");
    nav.next();  // wraps in reading order
    EXPECT_EQ(focused(), "close");
    nav.next();
    EXPECT_EQ(focused(), "ok");

    dialog->setVisible(false);
    names.clear();
    for (ui::Widget* w : nav.candidates()) names.push_back(w->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"menu"}));
}

// A panel opened over the focused button takes the focus at its safe choice, and hands it back to
// that button when it closes; Shift+Tab walks the reading order backwards.
TEST_F(FocusTest, APanelTakesTheFocusAtItsDefaultAndGivesItBackToItsOpener) {
    named({300, 100}, "stats");
    named({512, 100}, "shop");
    named({724, 100}, "help");
    nav.move({0, -1});
    nav.move({1, 0});
    ASSERT_EQ(focused(), "help");

    RefPtr<ui::Panel> dialog(ui::Panel::create());
    dialog->setContentSize(Size(1024, 576));
    dialog->setTouchEnabled(true);
    scene->addChild(dialog.get());
    named({420, 215}, "yes", dialog.get());
    named({604, 215}, "no", dialog.get())->setFocusDefault(true);
    nav.refresh();   // the frame after it opened
    EXPECT_EQ(focused(), "no");
    drawFrame();
    // Only the panel's choice is framed: nothing around the covered button.
    EXPECT_TRUE(near(at(724 - 53, 100), kBlack)) << show(at(724 - 53, 100));
    EXPECT_TRUE(near(at(604 - 53, 215), kWhite)) << show(at(604 - 53, 215));

    nav.next(true);
    EXPECT_EQ(focused(), "yes");
    nav.next(true);  // wraps backwards
    EXPECT_EQ(focused(), "no");

    dialog->removeFromParent();
    nav.refresh();
    EXPECT_EQ(focused(), "help");
    nav.next(true);
    EXPECT_EQ(focused(), "shop");
    nav.next();
    EXPECT_EQ(focused(), "help");
}

TEST_F(FocusTest, FocusOnAButtonOutOfAScrollViewScrollsItIntoView) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize(Size(400, 100));
    view->setPosition(312, 238);
    view->setInnerContainerSize(Size(1200, 100));
    scene->addChild(view);
    int focusCalls = 0;
    ui::Button* far = named({900, 50}, "far", view);
    far->setFocusCallback([&](ui::Widget*) { ++focusCalls; });
    named({200, 50}, "near", view);
    nav.move({1, 0});
    EXPECT_EQ(focused(), "near");
    nav.move({1, 0});
    EXPECT_EQ(focused(), "far");
    EXPECT_EQ(focusCalls, 1);
    // Its right edge (950) plus a little room now sits inside the 400-point frame.
    EXPECT_LE(view->getInnerContainerPosition().x, -560.f);
    const Vec2 right = far->convertToWorldSpace({far->getContentSize().width, 0});
    EXPECT_LE(right.x, 312.f + 400.f);
}

} // namespace
} // namespace kite::test
