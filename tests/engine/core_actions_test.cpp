/*
 * Checks the easing curves and the timing of actions attached to nodes. Most tests start an
 * action, advance the director by a known number of frames, and read the node's position, scale or
 * count of running actions. At 60 frames a second a duration of 0.1 s is 6 frames, and the tests
 * hold the actions to that exact frame. Others cover how actions combine, how they stop, and what
 * happens when a callback changes the tree or starts another action while actions are being
 * stepped.
 */
#include "core_fixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"

namespace kite::test {
namespace {

class ActionsTest : public CoreTest {};

TEST(Easing, BackCurvesMatchPennersFormulas) {
    const float s = 1.70158f;
    struct Case {
        float t;
    } cases[] = {{0.1f}, {0.25f}, {0.5f}, {0.75f}, {0.9f}};
    for (const Case& c : cases) {
        // At t = 0.5, u is -0.5 and the out curve gives 0.25 * (2.70158 * -0.5 + 1.70158) + 1 =
        // 1.0876975. The in curve gives -0.0876975 there, its mirror image.
        float u = c.t - 1.f;
        EXPECT_NEAR(easeBackOut(c.t), u * u * ((s + 1) * u + s) + 1, 1e-6) << c.t;
        EXPECT_NEAR(easeBackIn(c.t), c.t * c.t * ((s + 1) * c.t - s), 1e-6) << c.t;
    }
    // The ends are compared exactly, without a tolerance, because an eased action has to land on
    // its target value.
    EXPECT_EQ(easeBackOut(0.f), 0.f);
    EXPECT_EQ(easeBackOut(1.f), 1.f);
    EXPECT_EQ(easeBackIn(0.f), 0.f);
    EXPECT_EQ(easeBackIn(1.f), 1.f);
    EXPECT_GT(easeBackOut(0.75f), 1.f);  // overshoots before settling
    EXPECT_LT(easeBackIn(0.25f), 0.f);   // dips before rising
    EXPECT_NEAR(easeBackOut(0.5f), 1.0876975f, 1e-5);
    EXPECT_NEAR(easeBackIn(0.5f), -0.0876975f, 1e-5);
}

TEST_F(ActionsTest, ShortActionEndsExactlyAtItsDurationAndStartsNextFrame) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0.1f, {60.f, 30.f}));
    EXPECT_EQ(n->getPosition(), Vec2(0.f, 0.f));  // runAction does not step
    // 5 of 6 frames: close to the target but not there, and the action still counts as running.
    frames(5);
    EXPECT_LT(n->getPositionX(), 60.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(60.f, 30.f));  // exactly t = 1 on frame 6
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, EasedScaleOvershootsAndLandsExactly) {
    Node* n = addNode();
    n->setScale(0.f);
    n->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.f)));
    float peak = 0.f;
    // 0.3 s is 18 frames. Sampling after each one catches the overshoot, which the final value
    // alone would hide.
    for (int i = 0; i < 18; ++i) {
        frames(1);
        peak = std::max(peak, n->getScale());
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(n->getScale(), 1.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    n->runAction(EaseBackIn::create(ScaleTo::create(0.3f, 0.f)));
    float low = 2.f, high = 0.f;
    for (int i = 0; i < 18; ++i) {
        frames(1);
        high = std::max(high, n->getScale());
        low = std::min(low, n->getScale());
    }
    EXPECT_GT(high, 1.f);  // swells first
    // Exactly 0, not a small remainder or a negative value left over from the curve's dip.
    EXPECT_EQ(n->getScale(), 0.f);
}

TEST_F(ActionsTest, SequenceWithDelayAndCallFiresOnTheExactFrame) {
    Node* n = addNode();
    // The loop below advances the same variable that the callback reads, so calledAt holds the
    // number of the frame in which the call fired.
    int calledAt = -1;
    int frame = 0;
    n->runAction(Sequence::createWith(DelayTime::create(0.1f), CallFunc::create([&] { calledAt = frame; })));
    for (frame = 1; frame <= 10; ++frame) director().stepFrame(kFrame);
    // The delay ends on frame 6, and the call, which takes no time itself, has to fire in that
    // frame and not the next.
    EXPECT_EQ(calledAt, 6);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    Node* n = addNode();
    n->runAction(Sequence::createWith(MoveBy::create(0.05f, {10.f, 0.f}), MoveBy::create(0.1f, {0.f, 100.f})));
    // One long step: 0.05 s completes the first move, and the other 0.05 s is half of the second,
    // so y is half of 100.
    frames(1, 0.1f);  // 0.05 s of the step belongs to the second move
    EXPECT_EQ(n->getPositionX(), 10.f);
    EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3);
    frames(1, 0.05f);
    EXPECT_EQ(n->getPosition(), Vec2(10.f, 100.f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverRestartsItsActionWithoutEnd) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(
        Sequence::createWith(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; }))));
    frames(30);  // 0.5 s: ten rounds of 3 frames
    EXPECT_EQ(calls, 10);
    // The endless action counts as one however many rounds its inner sequence has made.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// A stand-in for a sprite: records which frame it was told to show.
class FrameRecorder : public Node, public FrameTarget {
public:
    void showFrame(AnimationFrame* f) override { shown.push_back(f); }
    std::vector<AnimationFrame*> shown;
};

TEST_F(ActionsTest, AnimateShowsEachFrameForItsDelayAndEndsAfterAllOfThem) {
    // The new object starts with one reference and the RefPtr adds its own. Releasing the first
    // leaves the RefPtr as the owner until the scene takes the node too.
    RefPtr<FrameRecorder> target(new FrameRecorder());
    target->release();
    scene->addChild(target.get());
    std::vector<RefPtr<AnimationFrame>> frameObjs;
    std::vector<AnimationFrame*> raw;
    for (int i = 0; i < 3; ++i) {
        frameObjs.emplace_back(new AnimationFrame());
        frameObjs.back()->release();
        raw.push_back(frameObjs.back().get());
    }
    Animation* anim = Animation::create(raw, 0.1f);
    // Three frames of 0.1 s each: the last frame gets its full delay as well, so the length isn't
    // just the time between changes.
    EXPECT_NEAR(anim->duration(), 0.3f, 1e-6);
    target->runAction(Animate::create(anim));
    frames(6);  // 0.1 s: the second frame starts now
    ASSERT_EQ(target->shown.size(), 2u);
    EXPECT_EQ(target->shown[0], raw[0]);
    EXPECT_EQ(target->shown[1], raw[1]);
    // Frame 12 brings the third picture and frame 18 the end. A count of exactly three proves that
    // no picture is sent again on the frames between.
    frames(12);
    ASSERT_EQ(target->shown.size(), 3u);
    EXPECT_EQ(target->shown[2], raw[2]);
    EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallRemovingItsOwnNodeWithCleanupStopsTheRestSafely) {
    Node* n = addNode();
    AutoreleasePool::current().drain();  // the scene is the only owner
    bool moved = false;
    // The callback takes away the last reference to the node whose action is being stepped. The
    // manager has to survive that and drop the rest of the sequence, so the second call doesn't
    // run.
    n->runAction(Sequence::createWith(CallFunc::create([n] { n->removeFromParent(); }),
                                      CallFunc::create([&] { moved = true; })));
    frames(3);
    EXPECT_FALSE(moved);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, ActionStartedByAnActionFirstStepsNextFrame) {
    Node* n = addNode();
    Node* other = addNode();
    // The new move lasts two frames and covers 2 units. It starts while actions are being stepped,
    // so it waits for the next frame and is then at 1.
    n->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(1.f / 30.f, {2.f, 0.f})); }));
    frames(1);
    EXPECT_EQ(other->getPositionX(), 0.f);
    frames(1);
    EXPECT_NEAR(other->getPositionX(), 1.f, 1e-4);
}

TEST_F(ActionsTest, ActionsStepBeforeNodeUpdatesInAFrame) {
    class Probe : public Node {
    public:
        void update(float) override { seen.push_back(getPositionX()); }
        std::vector<float> seen;
    };
    RefPtr<Probe> p(new Probe());
    p->release();
    scene->addChild(p.get());
    p->scheduleUpdate();
    // One unit per frame for two frames, so the updates see 1 and 2. If updates ran before actions
    // they would see 0 and 1.
    p->runAction(MoveBy::create(2.f / 60.f, {2.f, 0.f}));
    frames(2);
    ASSERT_EQ(p->seen.size(), 2u);
    EXPECT_NEAR(p->seen[0], 1.f, 1e-4);  // the update sees this frame's move
    EXPECT_EQ(p->seen[1], 2.f);
}

TEST_F(ActionsTest, StopByTagAndPauseHoldTheAction) {
    Node* n = addNode();
    Action* a = MoveBy::create(1.f, {60.f, 0.f});
    a->setTag(3);
    n->runAction(a);
    n->runAction(ScaleTo::create(1.f, 2.f));
    // Pausing holds both the tagged move and the untagged scale. After resuming, the tag takes out
    // the move alone, so the scale is the one action left.
    n->pause();
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0.f);
    n->resume();
    n->stopActionByTag(3);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_GT(n->getScale(), 1.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST(ActionFactories, RefuseMissingParts) {
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    // One missing part refuses the whole sequence, even though the other part is valid.
    EXPECT_EQ(Sequence::createWith(DelayTime::create(1.f), static_cast<FiniteTimeAction*>(nullptr)), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // This test has no fixture, so it frees the autoreleased delay created above itself.
    AutoreleasePool::current().drain();
}

} // namespace
} // namespace kite::test
