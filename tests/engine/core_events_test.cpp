/*
 * Drives the event dispatcher directly with made-up touches and keys, then compares the order of
 * callbacks with an expected list. Listeners from listen() write each phase they receive into one
 * shared journal, so a missing, extra or misplaced callback changes the comparison. Some tests
 * replace single callbacks afterwards to claim by position or to change the scene during a
 * dispatch. A touch id links a touchBegan to its later phases, so a test uses a new id when it
 * wants a fresh round of asking.
 */
#include "core_fixture.h"
#include "engine/input/EventDispatcher.h"

namespace kite::test {
namespace {

class EventsTest : public CoreTest {
protected:
    EventDispatcher& events() { return director().getEventDispatcher(); }

    // A listener on `owner` that logs "<name>:<phase><id>" and claims when `claim` is true.
    TouchListener* listen(Node* owner, const std::string& name, bool claim, bool swallow = false) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value because the callback runs long after listen() has
        // returned. The returned bool is the claim: with false the listener hears nothing more of
        // that touch.
        l->onBegan = [this, name, claim](const Touch& t) {
            journal.push_back(name + ":b" + std::to_string(t.id));
            return claim;
        };
        l->onMoved = [this, name](const Touch& t) { journal.push_back(name + ":m" + std::to_string(t.id)); };
        l->onEnded = [this, name](const Touch& t) { journal.push_back(name + ":e" + std::to_string(t.id)); };
        l->onCancelled = [this, name](const Touch& t) { journal.push_back(name + ":c" + std::to_string(t.id)); };
        events().addEventListenerWithSceneGraphPriority(l, owner);
        return l;
    }

    std::vector<std::string> journal;
};

// Registration order differs from the expected order on purpose, so only the nodes' drawing order
// can produce the result. No listener claims or swallows, which lets the touch pass through all
// five.
TEST_F(EventsTest, TopMostOwnerIsAskedFirst) {
    // Drawing order: back(z -1) < parent < child(z 0) < front(z 5); later siblings above earlier.
    Node* parent = addNode(nullptr, 0, "parent");
    Node* back = addNode(parent, -1, "back");
    Node* child = addNode(parent, 0, "child");
    Node* front = addNode(nullptr, 5, "front");
    Node* sibling = addNode(nullptr, 0, "sibling");  // added after parent, same z: above it
    listen(parent, "parent", false);
    listen(front, "front", false);
    listen(back, "back", false);
    listen(child, "child", false);
    listen(sibling, "sibling", false);
    events().touchBegan(1, {0.f, 0.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"front:b1", "sibling:b1", "child:b1", "parent:b1", "back:b1"}));
}

// In the first round top refuses and drops out after b1. Middle claims without swallowing, so
// bottom is still asked, and both then receive the move and the end.
TEST_F(EventsTest, OnlyClaimersGetLaterPhasesAndSwallowingHidesTheTouch) {
    Node* top = addNode(nullptr, 3);
    Node* middle = addNode(nullptr, 2);
    Node* bottom = addNode(nullptr, 1);
    listen(top, "top", false);
    listen(middle, "middle", true);  // claims, shares
    TouchListener* b = listen(bottom, "bottom", true, true);
    events().touchBegan(1, {5.f, 5.f});
    events().touchMoved(1, {6.f, 5.f});
    events().touchEnded(1, {7.f, 5.f});
    events().touchMoved(1, {8.f, 5.f});  // after the end: nobody
    EXPECT_EQ(journal, (std::vector<std::string>{"top:b1", "middle:b1", "bottom:b1", "middle:m1", "bottom:m1",
                                                 "middle:e1", "bottom:e1"}));
    journal.clear();
    events().removeEventListener(b);
    // Middle now owns two listeners, which are asked in the order they were added. The second
    // swallows touch 2, so the one on bottom is not asked although it would claim.
    listen(middle, "swallower", true, true);
    listen(bottom, "hidden-below", true);
    events().touchBegan(2, {0.f, 0.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"top:b2", "middle:b2", "swallower:b2"}));
}

TEST_F(EventsTest, HiddenPausedAndDetachedOwnersGetNoTouches) {
    Node* hiddenParent = addNode(nullptr, 0);
    Node* underHidden = addNode(hiddenParent);
    Node* paused = addNode();
    Node* shown = addNode();
    // Held by a RefPtr since no parent owns it; its listener is registered but must stay silent in
    // both rounds.
    RefPtr<Node> detached = Node::create();
    listen(underHidden, "underHidden", true);
    listen(paused, "paused", true);
    listen(shown, "shown", true);
    listen(detached.get(), "detached", true);
    hiddenParent->setVisible(false);
    paused->pause();
    events().touchBegan(1, {0.f, 0.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"shown:b1"}));
    journal.clear();
    hiddenParent->setVisible(true);
    paused->resume();
    events().touchBegan(2, {0.f, 0.f});
    // Siblings with equal z are asked last-added first, and underHidden takes its place from
    // hiddenParent, the earliest sibling. All three claim without swallowing, so one touch reaches
    // each of them.
    EXPECT_EQ(journal, (std::vector<std::string>{"shown:b2", "paused:b2", "underHidden:b2"}));
}

TEST_F(EventsTest, SimultaneousTouchesKeepTheirOwnClaimers) {
    Node* left = addNode(nullptr, 1);
    Node* right = addNode(nullptr, 2);
    auto* l = listen(left, "left", true, true);
    // Only onBegan is replaced; the move, end and cancel loggers from listen() stay in place. The
    // two listeners split the screen at x = 100, right being asked first.
    l->onBegan = [this](const Touch& t) {
        journal.push_back("left:b" + std::to_string(t.id));
        return t.location.x < 100.f;
    };
    auto* r = listen(right, "right", true, true);
    r->onBegan = [this](const Touch& t) {
        journal.push_back("right:b" + std::to_string(t.id));
        return t.location.x >= 100.f;
    };
    // Touch 1 at x = 10 is refused by right and claimed by left. Touch 2 at x = 200 is claimed and
    // swallowed by right, so no "left:b2" appears. The later phases come in mixed order to show
    // that claims are looked up by id.
    events().touchBegan(1, {10.f, 0.f});
    events().touchBegan(2, {200.f, 0.f});
    events().touchMoved(2, {210.f, 0.f});
    events().touchMoved(1, {20.f, 0.f});
    events().touchEnded(1, {20.f, 0.f});
    events().touchCancelled(2, {210.f, 0.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"right:b1", "left:b1", "right:b2", "right:m2", "left:m1",
                                                 "left:e1", "right:c2"}));
}

TEST_F(EventsTest, TouchCarriesStartPreviousAndCurrentLocation) {
    Node* n = addNode();
    auto* l = listen(n, "n", true);
    Touch last;
    // Each move overwrites last, so the checks see the second one: start (1,2), previous (3,5),
    // current (6,9), and so a delta of (3,4).
    l->onMoved = [&](const Touch& t) { last = t; };
    events().touchBegan(4, {1.f, 2.f});
    events().touchMoved(4, {3.f, 5.f});
    events().touchMoved(4, {6.f, 9.f});
    EXPECT_EQ(last.id, 4);
    EXPECT_EQ(last.getStartLocation(), Vec2(1.f, 2.f));
    EXPECT_EQ(last.getPreviousLocation(), Vec2(3.f, 5.f));
    EXPECT_EQ(last.getDelta(), Vec2(3.f, 4.f));
}

TEST_F(EventsTest, CallbacksMayRemoveListenersAndNodesSafely) {
    Node* top = addNode(nullptr, 2);
    Node* below = addNode(nullptr, 1);
    // Drops the pool's references to the new nodes, leaving the scene as owner. Without this,
    // removeFromParent() in the callback would not free top, and the test would miss the case it
    // is for.
    AutoreleasePool::current().drain();
    TouchListener* lb = listen(below, "below", true);
    auto* lt = listen(top, "top", true);
    lt->onBegan = [&](const Touch&) {
        journal.push_back("top");
        events().removeEventListener(lb);   // asked later in this very dispatch: skipped
        top->removeFromParent();            // frees its own node and listener owner
        listen(scene.get(), "new", true);   // added during dispatch: next touch
        return true;
    };
    events().touchBegan(1, {0.f, 0.f});
    events().touchEnded(1, {0.f, 0.f});  // its claimer's node is gone: dropped quietly
    EXPECT_EQ(journal, (std::vector<std::string>{"top"}));
    events().touchBegan(2, {0.f, 0.f});
    EXPECT_EQ(journal.back(), "new:b2");
    // The listener on below was removed by hand and top's went with its node, which leaves the one
    // added on the scene.
    EXPECT_EQ(events().listenerCount(), 1u);
}

// Visibility decides who is asked when a touch begins, not who hears the rest: a claimer that saw
// the start must also see the end, or it would stay pressed.
TEST_F(EventsTest, ClaimerHiddenDuringTheTouchStillSeesItsEnd) {
    Node* n = addNode();
    listen(n, "n", true);
    events().touchBegan(1, {0.f, 0.f});
    n->setVisible(false);
    events().touchEnded(1, {0.f, 0.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"n:b1", "n:e1"}));
}

TEST_F(EventsTest, KeyListenersHearPressAndRelease) {
    Node* n = addNode();
    auto* k = KeyListener::create();
    std::vector<std::string> keys;
    k->onKeyPressed = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "down back" : "down other"); };
    k->onKeyReleased = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "up back" : "up other"); };
    events().addEventListenerWithSceneGraphPriority(k, n);
    events().keyPressed(KeyCode::Back);
    events().keyReleased(KeyCode::Back);
    n->setVisible(false);
    // Any key but Back would log "down other", so a press reaching the hidden node's listener
    // would show up as a third entry.
    events().keyPressed(KeyCode::Enter);
    EXPECT_EQ(keys, (std::vector<std::string>{"down back", "up back"}));
}

TEST_F(EventsTest, ListenerReAddedDuringDispatchStaysRegistered) {
    Node* n = addNode();
    auto* l = listen(n, "n", false);
    // Keeps the listener alive between the remove and the add in its own callback, when the
    // dispatcher may hold no reference to it.
    RefPtr<TouchListener> keep(l);
    l->onBegan = [&](const Touch&) {
        journal.push_back("n");
        events().removeEventListener(l);
        events().addEventListenerWithSceneGraphPriority(l, n);
        return false;
    };
    events().touchBegan(1, {0.f, 0.f});
    events().touchBegan(2, {0.f, 0.f});
    // One entry per touch shows that the re-added listener is not asked twice in the same
    // dispatch, and the count of 1 that it is registered once.
    EXPECT_EQ(journal, (std::vector<std::string>{"n", "n"}));
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(EventsTest, FixedPriorityListenersComeAfterTheSceneGraphLowestFirst) {
    Node* n = addNode();
    // Priority 5 is added before -3, and the node's listener last of all, so the expected order is
    // the exact reverse of registration.
    for (int priority : {5, -3}) {
        auto* l = TouchListener::create();
        l->onBegan = [this, priority](const Touch&) {
            journal.push_back("fixed " + std::to_string(priority));
            return false;
        };
        events().addEventListenerWithFixedPriority(l, priority);
    }
    listen(n, "node", false);
    events().touchBegan(1, {0.f, 0.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"node:b1", "fixed -3", "fixed 5"}));
}

} // namespace
} // namespace kite::test
