// How the backends' input numbers touches: the mouse is touch 0, each finger the smallest free
// id from 1 for as long as it is held, and losing the window cancels whatever is still held.
#include <string>
#include <vector>
#include "core_fixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchTracker.h"

namespace kite::test {
namespace {

class TouchTrackerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto* listener = TouchListener::create();
        listener->onBegan = [this](const Touch& t) {
            note("began", t);
            return true;
        };
        listener->onMoved = [this](const Touch& t) { note("moved", t); };
        listener->onEnded = [this](const Touch& t) { note("ended", t); };
        listener->onCancelled = [this](const Touch& t) { note("cancelled", t); };
        events().addEventListenerWithSceneGraphPriority(listener, addNode());
    }
    EventDispatcher& events() { return director().getEventDispatcher(); }
    void note(const char* phase, const Touch& t) { journal.push_back(std::string(phase) + " " + std::to_string(t.id)); }

    TouchTracker touches;
    std::vector<std::string> journal;
};

TEST_F(TouchTrackerTest, FingersTakeTheSmallestFreeIdAndKeepItUntilTheyLift) {
    touches.pressFinger(900, {10, 10}, events());
    touches.pressFinger(700, {20, 10}, events());
    touches.pressFinger(900, {30, 10}, events());  // already held: nothing new
    touches.moveFinger(700, {25, 10}, events());
    touches.liftFinger(900, {10, 10}, false, events());
    touches.pressFinger(500, {40, 10}, events());  // takes the id the first finger left
    touches.moveFinger(123, {0, 0}, events());     // never pressed: nothing
    touches.liftFinger(123, {0, 0}, false, events());
    touches.liftFinger(500, {40, 10}, true, events());
    EXPECT_EQ(journal, (std::vector<std::string>{"began 1", "began 2", "moved 2", "ended 1", "began 1",
                                                 "cancelled 1"}));
    EXPECT_TRUE(touches.holds(700));
    EXPECT_FALSE(touches.holds(900));
}

TEST_F(TouchTrackerTest, TheMouseIsTouchZeroAndCancellingEndsEveryHeldTouchOnce) {
    touches.moveMouse({5, 5}, events());  // hovering: no touch
    touches.pressMouse({10, 10}, events());
    touches.moveMouse({12, 10}, events());
    touches.pressFinger(42, {100, 100}, events());
    touches.pressFinger(43, {200, 100}, events());
    touches.cancelAll(events());
    touches.cancelAll(events());
    EXPECT_EQ(journal, (std::vector<std::string>{"began 0", "moved 0", "began 1", "began 2", "cancelled 0",
                                                 "cancelled 1", "cancelled 2"}));
    EXPECT_FALSE(touches.mouseHeld());
    EXPECT_FALSE(touches.holds(42));
    EXPECT_EQ(touches.mouseAt(), Vec2(12, 10));
}

} // namespace
} // namespace kite::test
