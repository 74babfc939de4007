/*
 * Checks the parts around the scene: the director's frame, the view's coordinate mapping, the
 * random ranges and the log. A frame runs the hook, then posted functions, actions, node updates
 * and timers, and autoreleased objects are gone by its end. The tests show which of these steps go
 * on while the animation is stopped, when a scene change takes effect, and what a reset clears.
 * The view tests map points from the frame to the design area and back under two resolution
 * policies.
 */
#include <atomic>
#include <thread>
#include "core_fixture.h"
#include "engine/actions/Actions.h"
#include "engine/app/View.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace kite::test {
namespace {

class DirectorTest : public CoreTest {};

TEST_F(DirectorTest, FrameRunsHookQueueActionsUpdatesTimersThenDrainsThePool) {
    std::vector<std::string> order;
    class Probe : public Node {
    public:
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update"); }
    };
    RefPtr<Probe> p(new Probe());
    p->release();
    p->order = &order;
    scene->addChild(p.get());
    p->scheduleUpdate();
    // An interval of 0 means the timer fires in each frame, so one frame is enough to place it in
    // the order.
    p->schedule([&](float) { order.push_back("timer"); }, 0.f, "t");
    // The whole sequence takes no time, yet it may run just one round in a frame. Without that
    // limit, repeating it would hang the step.
    p->runAction(RepeatForever::create(
        Sequence::createWith(CallFunc::create([&] { order.push_back("action"); }), DelayTime::create(0.f))));
    director().setFrameHook([&](uint64_t i) {
        order.push_back("hook " + std::to_string(i));
        // Posted from inside the hook and expected in the same frame, which proves that the queue
        // is emptied after the hook.
        director().getMainThreadQueue().post([&] { order.push_back("queued"); });
    });
    int freedInPool = 0;
    struct Counted : Node {
        int* freed = nullptr;
        ~Counted() override { ++*freed; }
    };
    auto* c = new Counted();
    c->freed = &freedInPool;
    // Hands the one reference to the pool, so the destructor runs when the frame drains it. The
    // counter then shows that the drain took place.
    c->autorelease();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"hook 0", "queued", "action", "update", "timer"}));
    EXPECT_EQ(freedInPool, 1);
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

TEST_F(DirectorTest, MainThreadQueueTakesPostsFromOtherThreads) {
    std::atomic<int> posted{0};
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                // The counter can be a plain int because the posted functions all run on the main
                // thread, inside stepFrame.
                director().getMainThreadQueue().post([&ran] { ++ran; });
                ++posted;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(ran, 0);  // nothing runs off the main thread or before the frame
    // Four threads with 250 posts each. They have been joined, so the count is final and a lost
    // post would show.
    EXPECT_EQ(director().getMainThreadQueue().pending(), 1000u);
    frames(1);
    EXPECT_EQ(ran, 1000);
    // A function posting again runs in the following frame, not in a loop.
    director().getMainThreadQueue().post([&] {
        ++ran;
        director().getMainThreadQueue().post([&] { ran += 10; });
    });
    // Runs the outer function alone: 1000 + 1 = 1001. The inner one it posted adds 10 a frame
    // later.
    frames(1);
    EXPECT_EQ(ran, 1001);
    frames(1);
    EXPECT_EQ(ran, 1011);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTheGameButNotTheQueue) {
    Node* n = addNode();
    int ticks = 0, queued = 0;
    n->schedule([&](float) { ++ticks; }, 0.f, "t");
    n->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    // Timers and actions stand still from here, but frames still run the queue, so posted work
    // isn't held up.
    director().stopAnimation();
    director().getMainThreadQueue().post([&] { ++queued; });
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(queued, 1);
    director().startAnimation();
    frames(1);
    // One tick and one unit of movement: the ten stopped frames are not made up for after the
    // restart.
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-4);
}

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheNextFrame) {
    std::vector<std::string> journal;
    Node* old = addNode();
    old->schedule([&](float) { journal.push_back("old"); }, 0.f, "t");
    RefPtr<Scene> next = Scene::create();
    Node* fresh = Node::create();
    next->addChild(fresh);
    fresh->schedule([&](float) { journal.push_back("new"); }, 0.f, "t");
    director().replaceScene(next.get());
    // The request is just noted here. The old scene stays the running one until the next frame
    // begins.
    EXPECT_EQ(director().getRunningScene(), scene.get());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), next.get());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(old->isScheduled("t"));  // the old scene was cleaned up
    // The old timer doesn't fire in the frame of the switch, while the new scene's timer already
    // does.
    EXPECT_EQ(journal, (std::vector<std::string>{"new"}));
}

TEST_F(DirectorTest, ResetDropsSceneTimersListenersAndPostedWork) {
    Node* n = addNode();
    n->schedule([](float) {}, 0.f, "t");
    auto* l = TouchListener::create();
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    int ran = 0;
    director().getMainThreadQueue().post([&] { ++ran; });
    director().setAnimationInterval(0.5);
    // Gives up the fixture's own reference first, so that it doesn't keep the scene alive through
    // the director's reset. The node must not be used after this.
    scene.reset();
    director().reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(director().getMainThreadQueue().pending(), 0u);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    // A frame without a scene has to work, and it would run the posted function if the reset had
    // left it in the queue.
    director().stepFrame(kFrame);
    EXPECT_EQ(ran, 0);
}

TEST(View, ExactFitMapsEachAxisOnItsOwn) {
    // The axes scale differently: x by 1024 / 2048 and y by 576 / 1536 = 0.375. Frame y runs down
    // and design y runs up, so (512, 1152) becomes (256, 576 - 432) = (256, 144).
    View v("test", Size(2048.f, 1536.f));
    v.setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::ExactFit);
    EXPECT_EQ(v.getVisibleSize(), Size(1024.f, 576.f));
    struct Case {
        float px, py, x, y;
    } cases[] = {{0, 0, 0, 576}, {2048, 1536, 1024, 0}, {1024, 768, 512, 288}, {512, 1152, 256, 144}};
    for (const Case& c : cases) {
        Vec2 p = v.frameToDesign(c.px, c.py);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        const Vec2 back = v.designToFrame(p);
        EXPECT_FLOAT_EQ(back.x, c.px);
        EXPECT_FLOAT_EQ(back.y, c.py);
    }
    const Rect vp = v.viewportIn(v.getFrameSize());
    EXPECT_EQ(vp.origin, Vec2(0.f, 0.f));
    EXPECT_EQ(vp.size, Size(2048.f, 1536.f));
    EXPECT_TRUE(v.isOnPicture(0.f, 0.f));
    EXPECT_TRUE(v.isOnPicture(2047.f, 1535.f));
}

// Show-all keeps 16:9 and centres the picture: bars left and right on a narrow-high frame,
// above and below on a wide one, none on 16:9; frame points map through the bars, both ways.
TEST(View, ShowAllLetterboxesAndMapsThroughTheBars) {
    // The smaller of the two axis scales is used. For 1280x800 that is 1.25, so the picture is 720
    // high with bars of (800 - 720) / 2 = 40. For 1600x600 the height decides, one pixel is 0.96
    // design units, and the bars are 266.67 wide.
    struct Case {
        Size frame;
        Rect viewport;
        // A frame point, the design point it maps to, and whether it lies on the picture.
        float px, py, x, y;
        // Points on the bars still map, to places outside the design area: 20 px above the picture
        // at 0.8 units per pixel gives 576 + 16. Callers need this flag to tell them apart.
        bool onPicture;
    } cases[] = {
        // 16:10: bars of 40 px above and below.
        {{1280, 800}, {0, 40, 1280, 720}, 640, 400, 512, 288, true},
        {{1280, 800}, {0, 40, 1280, 720}, 0, 40, 0, 576, true},
        {{1280, 800}, {0, 40, 1280, 720}, 640, 20, 512, 576 + 16, false},
        // 4:3: bars of 96 px above and below; the bottom edge is the first bar row.
        {{1024, 768}, {0, 96, 1024, 576}, 512, 96 + 576, 512, 0, false},
        {{2048, 1152}, {0, 0, 2048, 1152}, 1024, 576, 512, 288, true},
        // Narrow and high: bars at the sides.
        {{800, 800}, {0, 175, 800, 450}, 400, 400, 512, 288, true},
        {{1600, 600}, {266.6667f, 0, 1066.6667f, 600}, 100, 300, (100 - 266.6667f) * 0.96f, 288, false},
        {{1600, 600}, {266.6667f, 0, 1066.6667f, 600}, 1333, 0, (1333 - 266.6667f) * 0.96f, 576, true},
    };
    for (const Case& c : cases) {
        View v("test", c.frame);
        v.setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::ShowAll);
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " at " << c.px << "," << c.py);
        EXPECT_EQ(v.getVisibleSize(), Size(1024.f, 576.f));
        const Rect vp = v.viewportIn(c.frame);
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3f);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3f);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3f);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3f);
        const Vec2 p = v.frameToDesign(c.px, c.py);
        EXPECT_NEAR(p.x, c.x, 1e-2f);
        EXPECT_NEAR(p.y, c.y, 1e-2f);
        EXPECT_EQ(v.isOnPicture(c.px, c.py), c.onPicture);
        // Back through the same bars (scripted pointer moves take this way).
        const Vec2 back = v.designToFrame(Vec2(c.x, c.y));
        EXPECT_NEAR(back.x, c.px, 1e-2f);
        EXPECT_NEAR(back.y, c.py, 1e-2f);
    }
}

TEST(Random, UniformValuesStayInsideTheirRanges) {
    // The largest 31-bit draws round to 2^31 as floats; the result must still be below 1.
    EXPECT_LT(random::toUniform01(2147483647L), 1.f);
    EXPECT_LT(random::toUniform01(2147483600L), 1.f);
    EXPECT_EQ(random::toUniform01(0), 0.f);
    // 2^30 is half of the 31-bit range.
    EXPECT_FLOAT_EQ(random::toUniform01(1073741824L), 0.5f);
    // A draw is scaled and cut to an index like this. The product is rounded as well, so the check
    // makes sure that the largest draw gives 39 and not 40.
    EXPECT_LT(static_cast<int>(random::toUniform01(2147483647L) * 40.f), 40);
    random::seed(42);
    float first = random::uniform01();
    // Seeding again with the same value has to repeat the sequence from its first number.
    random::seed(42);
    EXPECT_EQ(random::uniform01(), first);
    for (int i = 0; i < 1000; ++i) {
        float s = random::uniformSigned();
        EXPECT_GE(s, -1.f);
        // The range is half open: -1 is allowed, 1 is not.
        EXPECT_LT(s, 1.f);
    }
}

TEST(Log, SinkCapturesAndRingKeepsTheLastLines) {
    std::vector<std::string> got;
    // The sink refers to a local list, so the previous sink has to be put back before the test
    // returns.
    LogSink previous = setLogSink([&](const std::string& tag, const std::string& msg) { got.push_back(tag + "|" + msg); });
    logf("t", "value %d of %s", 7, "x");
    // Long enough to show that a message isn't cut to a short fixed buffer.
    std::string longText(2000, 'a');
    logf("t", "%s", longText.c_str());
    // 50 more lines than the 200 that are kept, so the oldest have to fall out.
    for (int i = 0; i < 250; ++i) logf("ring", "line %d", i);
    setLogSink(previous);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "t|value 7 of x");
    EXPECT_EQ(got[1], "t|" + longText);
    std::vector<std::string> recent = recentLogLines(3);
    EXPECT_EQ(recent, (std::vector<std::string>{"[ring] line 247", "[ring] line 248", "[ring] line 249"}));
    // Asking for more than is kept returns what there is: the count is capped at 200 and not
    // padded.
    EXPECT_EQ(recentLogLines(100000).size(), 200u);
}

} // namespace
} // namespace kite::test
