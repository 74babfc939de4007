/*
 * Checks when per-frame updates, named timers and system entries run, and what happens when
 * callbacks change the schedule while it is being walked. Each test registers callbacks that
 * append to a string or bump a counter, steps a fixed number of frames, then compares the result,
 * so both order and number of calls are pinned down. Callbacks refer to locals of the test, so
 * frames may only be stepped while those locals live.
 */
#include "core_fixture.h"
#include "engine/scene/Scheduler.h"

namespace kite::test {
namespace {

class SchedulerTest : public CoreTest {};

// A node whose update runs a test-supplied function.
class UpdateNode : public Node {
public:
    // The function is handed the node itself, so a callback can unschedule or remove its own node
    // without capturing a pointer that does not exist yet.
    static UpdateNode* create(std::function<void(UpdateNode&)> fn) {
        auto* n = new UpdateNode();
        n->fn_ = std::move(fn);
        n->autorelease();
        return n;
    }
    void update(float) override {
        if (fn_) fn_(*this);
    }

private:
    std::function<void(UpdateNode&)> fn_;
};

TEST_F(SchedulerTest, UpdatesRunInRegistrationOrderNotTreeOrder) {
    std::string order;
    auto* a = UpdateNode::create([&](UpdateNode&) { order += "a"; });
    auto* b = UpdateNode::create([&](UpdateNode&) { order += "b"; });
    scene->addChild(a);
    scene->addChild(b);
    // Registered in the reverse of the order in which they were added to the scene, so the two
    // possible orders give different strings.
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate();  // twice is once
    frames(2);
    EXPECT_EQ(order, "baba");
}

TEST_F(SchedulerTest, IntervalTimerFiresEveryTwelveFramesAtSixtyFps) {
    Node* n = addNode();
    std::vector<int> fired;
    int frame = 0;
    n->schedule([&](float) { fired.push_back(frame); }, 0.2f, "tick");
    // The callback reads this same variable by reference, so it records the number of the frame
    // being stepped. At 60 frames a second 0.2 s is 12 frames; rounding in the summed time must
    // not push a firing to frame 13.
    for (frame = 1; frame <= 60; ++frame) director().stepFrame(kFrame);
    EXPECT_EQ(fired, (std::vector<int>{12, 24, 36, 48, 60}));
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAndRescheduleReplacesInterval) {
    Node* n = addNode();
    int once = 0, rep = 0;
    n->scheduleOnce([&](float) { ++once; }, 0.05f, "once");
    n->schedule([&](float) { ++rep; }, 1.f, "rep");
    // Same key, so this replaces both the interval and the function: ten frames at 10 each make
    // 100.
    n->schedule([&](float) { rep += 10; }, 0.f, "rep");
    frames(10);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_EQ(rep, 100);
    n->unschedule("rep");
    frames(2);
    EXPECT_EQ(rep, 100);
}

TEST_F(SchedulerTest, PausedOrDetachedNodesWaitAndKeepTheirTime) {
    Node* n = addNode();
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0.1f, "t");
    frames(3);
    n->pause();
    frames(20);
    EXPECT_EQ(fired, 0);
    n->resume();
    // 0.1 s is six frames. Three passed before the pause, so three more complete the interval; a
    // timer that started over would still be waiting.
    frames(3);
    EXPECT_EQ(fired, 1);  // 3 + 3 frames: the paused frames did not count
    RefPtr<Node> offScene = Node::create();
    int offFired = 0;
    // A node outside the running scene accepts a timer, but the timer does not advance.
    offScene->schedule([&](float) { ++offFired; }, 0.f, "t");
    frames(5);
    EXPECT_EQ(offFired, 0);
}

TEST_F(SchedulerTest, CallbacksAddingAndRemovingAreNeitherSkippedNorDoubled) {
    std::string order;
    UpdateNode* c = nullptr;
    UpdateNode* d = nullptr;
    // First frame: "a" registers d and takes c out, then "b" runs, giving "ab". Second frame: a, b
    // and the new d, giving "abd" more.
    auto* a = UpdateNode::create([&](UpdateNode&) {
        order += "a";
        if (!d) {
            // Added during the tick: first runs next tick.
            d = UpdateNode::create([&](UpdateNode&) { order += "d"; });
            scene->addChild(d);
            d->scheduleUpdate();
            // Removing a later entry skips it from now on.
            c->unscheduleUpdate();
        }
    });
    auto* b = UpdateNode::create([&](UpdateNode&) { order += "b"; });
    c = UpdateNode::create([&](UpdateNode&) { order += "c"; });
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) {
        scene->addChild(n);
        n->scheduleUpdate();
    }
    frames(1);
    EXPECT_EQ(order, "ab");
    frames(1);
    EXPECT_EQ(order, "ababd");
}

TEST_F(SchedulerTest, NodeRemovingItselfInsideItsCallbackIsKeptAliveUntilItReturns) {
    int after = 0;
    auto* self = UpdateNode::create([&](UpdateNode& me) {
        me.removeFromParent();      // last reference dropped here
        me.setPosition(1.f, 2.f);  // still alive while its callback runs
        ++after;
    });
    scene->addChild(self);
    self->scheduleUpdate();
    Node* timerNode = addNode();
    timerNode->schedule([&, timerNode](float) {
        timerNode->removeFromParent();
        timerNode->setName("still here");
        ++after;
    }, 0.f, "t");
    // Takes away the pool's references so that the scene is the sole owner. Otherwise the pool
    // would keep both nodes alive and the removals inside the callbacks would prove nothing.
    AutoreleasePool::current().drain();
    frames(3);
    // One call from each node over three frames: after its removal neither is called again.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, TimerReschedulingItselfFromItsOwnCallbackKeepsRunning) {
    Node* n = addNode();
    int calls = 0;
    std::function<void(float)> fn = [&](float) {
        ++calls;
        // Replaces the entry whose function is running at this moment. The running function must
        // survive that, and the new one must wait: 1 after the first frame, 101 after the second.
        n->schedule([&](float) { calls += 100; }, 0.f, "t");
    };
    n->schedule(fn, 0.f, "t");
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(calls, 101);
}

TEST_F(SchedulerTest, TimerAddedByAnUpdateWaitsForTheNextTick) {
    Node* target = addNode();
    int fired = 0;
    auto* adder = UpdateNode::create([&](UpdateNode& me) {
        target->schedule([&](float) { ++fired; }, 0.f, "late");
        // The adder runs once only; a second run would register "late" again and muddle the count.
        me.unscheduleUpdate();
    });
    scene->addChild(adder);
    adder->scheduleUpdate();
    frames(1);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, SystemEntriesRunBeforeNodeUpdates) {
    std::string order;
    auto* n = UpdateNode::create([&](UpdateNode&) { order += "n"; });
    scene->addChild(n);
    n->scheduleUpdate();
    // Registered after the node's update and still run ahead of it, so the kind of entry decides
    // here and not the order of registration.
    director().getScheduler().scheduleSystem([&](float) { order += "s"; }, "sys");
    frames(2);
    EXPECT_EQ(order, "snsn");
    director().getScheduler().unscheduleSystem("sys");
    frames(1);
    EXPECT_EQ(order, "snsnn");
}

TEST_F(SchedulerTest, FreedNodeLeavesNoEntryBehind) {
    int fired = 0;
    {
        RefPtr<Node> n = Node::create();
        scene->addChild(n.get());
        n->schedule([&](float) { ++fired; }, 0.f, "t");
        n->scheduleUpdate();
        // The scene lets go here, the RefPtr at the end of the block and the pool at the drain,
        // which frees the node with its timer and update still registered.
        scene->removeChild(n.get(), false);  // no clean-up: only its destruction clears it
    }
    AutoreleasePool::current().drain();
    frames(2);  // ASan catches a dangling entry here
    EXPECT_EQ(fired, 0);
}

} // namespace
} // namespace kite::test
