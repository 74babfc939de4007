/*
 * Checks how scene-graph nodes keep their children, own them, and pass enter, exit, visibility and
 * transforms down the tree. The tests build small trees under the fixture's running scene, change
 * them, then compare names, reference counts or positions. Traced nodes write to a journal shared
 * by pointer, so the order of lifecycle calls can be compared as a list of strings. Ownership
 * tests drain the autorelease pool themselves, because until then the pool's reference hides
 * whether a parent really is the last holder.
 */
#include <cmath>
#include "core_fixture.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace kite::test {
namespace {


// Records onEnter / onExit calls in a shared journal.
class TracedNode : public Node {
public:
    // The object starts with one reference from new, and autorelease() leaves that one to the
    // pool. A caller that wants the node past the next drain must add it to a parent or hold it in
    // a RefPtr first.
    static TracedNode* create(std::vector<std::string>* journal, std::string name) {
        auto* n = new TracedNode();
        n->journal_ = journal;
        n->setName(std::move(name));
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Written before the base call, which is what reaches the children. That puts a parent's
        // line ahead of its children's, as in "enter root", "enter kid".
        journal_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        journal_->push_back("exit " + getName());
        Node::onExit();
    }
    // Node's own part is destroyed after this body, so the name can still be read here.
    ~TracedNode() override { journal_->push_back("freed " + getName()); }

private:
    std::vector<std::string>* journal_ = nullptr;
};

class NodeTest : public CoreTest {
protected:
    // Outlives the nodes: pooled ones are freed in TearDown.
    std::vector<std::string> journal;
};

std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes) out.push_back(n->getName());
    return out;
}

TEST_F(NodeTest, ChildrenAreSortedByZThenAdditionOrder) {
    Node* root = addNode();
    addNode(root, 2, "a");
    addNode(root, -1, "b");
    addNode(root, 0, "c");
    addNode(root, 2, "d");
    addNode(root, 0, "e");
    EXPECT_EQ(names(root->sortedChildren()), (std::vector<std::string>{"b", "c", "e", "a", "d"}));
    EXPECT_EQ(names(root->getChildren()), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    // Changing z re-sorts but keeps addition order among equals.
    root->getChildByName("a")->setLocalZOrder(0);
    // "a" now shares z 0 with "c" and "e" and was added before both, so it goes right after "b" (z
    // -1); "d" stays last with z 2.
    EXPECT_EQ(names(root->sortedChildren()), (std::vector<std::string>{"b", "a", "c", "e", "d"}));
}

TEST_F(NodeTest, UnorderedChildrenLeaveByTakingTheLastOnesPlace) {
    struct Case {
        const char* what;
        bool unordered;
        std::vector<std::string> removed;
        std::vector<std::string> left;
    };
    // Traced for the last row, from a b c d e: removing "a" moves "e" to the front (e b c d),
    // removing "b" moves "d" into its place (e d c), and removing "e" moves "c" to the front (c
    // d). "e" is thus found after it has moved.
    const Case cases[] = {
        {"ordered: addition order kept", false, {"b", "d"}, {"a", "c", "e"}},
        {"unordered: the last takes the place", true, {"b"}, {"a", "e", "c", "d"}},
        {"unordered: the last itself", true, {"e", "a"}, {"d", "b", "c"}},
        {"unordered: all of them, in any order", true, {"c", "a", "e", "b", "d"}, {}},
        {"unordered: one moved twice", true, {"a", "b", "e"}, {"c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* root = addNode();
        root->setChildrenUnordered(c.unordered);
        for (const char* n : {"a", "b", "c", "d", "e"}) addNode(root, 0, n);
        for (const std::string& n : c.removed) {
            Node* child = root->getChildByName(n);
            ASSERT_NE(child, nullptr) << n;
            root->removeChild(child);
            // The child is read after its parent has let it go, so the pool must not be drained
            // between the removal and this check.
            EXPECT_EQ(child->getParent(), nullptr);
        }
        EXPECT_EQ(names(root->getChildren()), c.left);
        // One z-order for all: drawn in the children's own order.
        EXPECT_EQ(names(root->sortedChildren()), c.left);
    }
    // Made unordered after an ordered removal: still finds every child.
    Node* root = addNode();
    for (const char* n : {"a", "b", "c"}) addNode(root, 0, n);
    // An ordered removal shifts "b" and "c" down by one. Any position remembered from before would
    // be stale when the unordered mode starts, and the next removal could then take out the wrong
    // child.
    root->removeChild(root->getChildByName("a"));
    root->setChildrenUnordered(true);
    root->removeChild(root->getChildByName("b"));
    EXPECT_EQ(names(root->getChildren()), (std::vector<std::string>{"c"}));
}

TEST_F(NodeTest, LookupByNameAndTagFindsFirstDirectChild) {
    Node* root = addNode();
    Node* first = addNode(root, 0, "x");
    first->setTag(7);
    Node* second = addNode(root, 0, "x");
    second->setTag(7);
    addNode(first, 0, "deep");
    EXPECT_EQ(root->getChildByName("x"), first);
    EXPECT_EQ(root->getChildByTag(7), first);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByName("none"), nullptr);
    // Only the first match goes; the second "x" stays and is what the next lookup finds.
    root->removeChildByName("x");
    EXPECT_EQ(root->getChildByName("x"), second);
}

TEST_F(NodeTest, RemovedChildIsReleasedAndChildOwnsNothingAfterParentDies) {
    RefPtr<Node> parent = Node::create();
    TracedNode* child = TracedNode::create(&journal, "c");
    parent->addChild(child);
    // Drops the pool's reference. Without this the count would be 2 and the removal below would
    // not free the child.
    AutoreleasePool::current().drain();
    EXPECT_EQ(child->getReferenceCount(), 1u);  // only the parent holds it now
    parent->removeChild(child);
    EXPECT_EQ(journal, (std::vector<std::string>{"freed c"}));

    RefPtr<Node> kept = Node::create();
    {
        // After the drain inside this block, p is held by its RefPtr alone and dies at the closing
        // brace. The child outlives it, so its parent pointer has to be cleared or it would point
        // at freed memory.
        RefPtr<Node> p = Node::create();
        p->addChild(kept.get());
        AutoreleasePool::current().drain();
    }
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(NodeTest, EnterAndExitPropagateThroughSubtree) {
    RefPtr<Node> root = TracedNode::create(&journal, "root");
    root->addChild(TracedNode::create(&journal, "kid"));
    EXPECT_TRUE(journal.empty());  // not in the running scene yet
    scene->addChild(root.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter root", "enter kid"}));
    EXPECT_TRUE(root->getChildByName("kid")->isRunning());
    // The parent is already running, so the newcomer is entered during addChild and not on a later
    // frame.
    root->addChild(TracedNode::create(&journal, "late"));
    EXPECT_EQ(journal.back(), "enter late");
    journal.clear();
    root->removeFromParent();
    // The parent exits before its children here too. No "freed" line appears, since the RefPtr
    // holds the root and the root holds the others.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit root", "exit kid", "exit late"}));
    EXPECT_FALSE(root->getChildByName("kid")->isRunning());
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsTimersAndListenersOfSubtree) {
    Node* parent = addNode();
    Node* kid = addNode(parent);
    int ticks = 0, touches = 0;
    kid->schedule([&](float) { ++ticks; }, 0.f, "t");
    kid->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    auto* l = TouchListener::create();
    l->onBegan = [&](const Touch&) { ++touches; return true; };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, kid);
    frames(2);
    EXPECT_EQ(ticks, 2);
    // Keeps the subtree alive across the removal, so that kid can still be asked about its timers
    // and actions.
    RefPtr<Node> keep(parent);
    scene->removeChild(parent, true);
    EXPECT_FALSE(kid->isScheduled("t"));
    EXPECT_EQ(kid->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 0u);
    // Coming back does not revive them.
    scene->addChild(parent);
    // Taken after the return to the scene: the two earlier frames may have moved the node, and
    // only movement from here on would show a revived action.
    float x = kid->getPositionX();
    frames(3);
    director().getEventDispatcher().touchBegan(1, {10.f, 10.f});
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(kid->getPositionX(), x);
    EXPECT_EQ(touches, 0);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReAddingResumes) {
    Node* parent = addNode();
    int ticks = 0;
    parent->schedule([&](float) { ++ticks; }, 0.f, "t");
    parent->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    frames(1);
    RefPtr<Node> keep(parent);
    // Without cleanup the timer and the action stay attached but stand still, which is why one
    // running action is still counted below.
    scene->removeChild(parent, false);
    const float x = parent->getPositionX();
    const int before = ticks;
    frames(5);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(parent->getPositionX(), x);
    EXPECT_EQ(parent->getNumberOfRunningActions(), 1u);
    scene->addChild(parent);
    frames(1);
    // Exactly one more tick: the five frames spent outside the scene are not made up for.
    EXPECT_EQ(ticks, before + 1);
    EXPECT_GT(parent->getPositionX(), x);
}

TEST_F(NodeTest, TransformsFollowAnchorScaleAndClockwiseRotation) {
    Node* parent = addNode();
    parent->setPosition(100.f, 50.f);
    Node* n = addNode(parent);
    n->setContentSize({20.f, 10.f});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(10.f, 0.f);
    // The anchor sits at the position.
    Vec2 w = n->convertToWorldSpace({10.f, 5.f});
    EXPECT_NEAR(w.x, 110.f, 1e-4);
    EXPECT_NEAR(w.y, 50.f, 1e-4);

    n->setRotation(90.f);  // clockwise: local +x points to parent -y
    // Subtracting two converted points cancels the translation and leaves the turned direction
    // alone.
    Vec2 right = n->convertToWorldSpace({11.f, 5.f}) - n->convertToWorldSpace({10.f, 5.f});
    EXPECT_NEAR(right.x, 0.f, 1e-4);
    EXPECT_NEAR(right.y, -1.f, 1e-4);

    n->setRotation(0.f);
    n->setScale(2.f, 3.f);
    // This corner is (10, 5) away from the anchor. Scaled by 2 and 3 that is (20, 15), added to
    // the anchor's world point (110, 50).
    Vec2 corner = n->convertToWorldSpace({20.f, 10.f});
    EXPECT_NEAR(corner.x, 110.f + 20.f, 1e-4);
    EXPECT_NEAR(corner.y, 50.f + 15.f, 1e-4);
    Vec2 back = n->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 20.f, 1e-3);
    EXPECT_NEAR(back.y, 10.f, 1e-3);
    // The box is in the parent's coordinates, not the world's: 10 - 20 = -10 on the left and 0 +
    // 15 = 15 at the top.
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), -10.f, 1e-4);
    EXPECT_NEAR(box.maxY(), 15.f, 1e-4);
}

TEST_F(NodeTest, VisibilityOfAncestorHidesSubtree) {
    Node* a = addNode();
    Node* b = addNode(a);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    // The node's own flag is untouched; only the query that walks the ancestors changes its
    // answer.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

TEST_F(NodeTest, AddingANodeThatHasAParentOrIsAnAncestorIsRefused) {
    Node* a = addNode();
    Node* b = addNode(a);
    Node* other = addNode();
    // A refused add leaves the old parent in place and logs one line. The second attempt would
    // close a cycle, with a node below its own child.
    other->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    b->addChild(a);
    EXPECT_EQ(a->getParent(), scene.get());
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(NodeTest, ExitOverrideRemovingItselfAgainIsSafe) {
    // An onExit that removes the node from its parent again must not double-release it.
    class SelfRemover : public Node {
    public:
        void onExit() override {
            Node::onExit();
            removeFromParent();
        }
    };
    RefPtr<Node> n(new SelfRemover());
    // new gives one reference and the RefPtr adds another; releasing the first leaves a count of 1
    // to compare with at the end.
    n->release();  // RefPtr holds the only reference
    scene->addChild(n.get());
    // The override calls removeFromParent() while this removal is still under way. A second
    // release would free the node the RefPtr still points to, so the count must come back to
    // exactly 1.
    scene->removeChild(n.get());
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(n->getReferenceCount(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

} // namespace
} // namespace kite::test
