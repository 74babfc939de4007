/*
 * Checks the UI helpers that find nodes by name, attach button handlers, open and close dialogs,
 * build frame animations and measure the angle between vectors. The node tests build a small tree
 * under a running scene and advance it in fixed frames, so animated results can be read at known
 * times. Helpers that can't find their target return null or do nothing, and the fixture collects
 * the "ui" log lines to prove that the miss was reported. The angle tests are plain arithmetic and
 * need no scene.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/Resources.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "support/GameTestEnvironment.h"

namespace {

constexpr float kPi = 3.14159265f;

// Without a parent the new node is autoreleased and unattached, so the caller has to add it to a
// tree before the pool is drained.
kite::Node* named(const std::string& name, kite::Node* parent = nullptr) {
    kite::Node* node = kite::Node::create();
    node->setName(name);
    if (parent) parent->addChild(node);
    return node;
}

// A running scene to hang test nodes on (actions and listeners only serve running nodes).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director* director = kite::Director::getInstance();
        // Clears what an earlier test may have left in the shared director before the new scene
        // starts.
        director->reset();
        scene = kite::Scene::create();
        director->runWithScene(scene);
        // Lines with other tags are dropped, so the tests can count exact numbers of messages. The
        // sink captures this fixture, which is why TearDown has to put the previous one back
        // before the fixture is destroyed.
        previousSink = kite::setLogSink([this](const std::string& tag, const std::string& msg) {
            if (tag == "ui") logLines.push_back(msg);
        });
    }
    void TearDown() override {
        kite::setLogSink(previousSink);
        kite::Director::getInstance()->reset();
    }
    static void step(float seconds) {
        // Rounds to whole frames so that a product just under an integer doesn't lose one: 0.15 s
        // gives 9 frames and 0.35 s gives 21.
        const int frames = static_cast<int>(std::lround(seconds * 60.f));
        for (int i = 0; i < frames; ++i) kite::Director::getInstance()->stepFrame(1.f / 60.f);
    }

    kite::Scene* scene = nullptr;
    kite::LogSink previousSink;
    std::vector<std::string> logLines;
};

TEST_F(UiTest, SeekNodeByNameIsPreOrder) {
    kite::Node* root = named("root", scene);
    kite::Node* first = named("first", root);
    // The path is root, first, mid, x. A depth-first search meets this node before the second "x",
    // although that one is nearer to the root.
    kite::Node* deep = named("x", named("mid", first));
    named("x", root);  // a later direct child loses to the earlier child's subtree
    EXPECT_EQ(UIUtils::seekNodeByName(root, "x"), deep);
    EXPECT_EQ(UIUtils::seekNodeByName(root, "root"), root);
    EXPECT_EQ(UIUtils::seekNodeByName(first, "first"), first);
    EXPECT_EQ(UIUtils::seekNodeByName(root, "X"), nullptr);  // case-sensitive
    EXPECT_EQ(UIUtils::seekNodeByName(root, "none"), nullptr);
    EXPECT_EQ(UIUtils::seekNodeByName(nullptr, "x"), nullptr);

    // With this node renamed, two direct children called "x" remain, and the root then takes the
    // same name. The search must test its starting node before any child.
    deep->setName("y");
    kite::Node* self = named("x", nullptr);
    root->addChild(self);
    root->setName("x");
    EXPECT_EQ(UIUtils::seekNodeByName(root, "x"), root);  // the root wins over all
}

TEST_F(UiTest, ButtonHandlersAttachOnlyToButtonsAndMissingNodesAreLogged) {
    kite::Node* root = named("root", scene);
    kite::ui::Button* button = kite::ui::Button::create();
    button->setName("btn_ok");
    button->setContentSize(kite::Size(100.f, 40.f));
    button->setPosition(300.f, 200.f);
    root->addChild(button);
    named("img_plain", root);

    std::vector<std::string> clicks;
    auto onClick = [&](kite::Ref* sender) { clicks.push_back(dynamic_cast<kite::Node*>(sender)->getName()); };
    EXPECT_EQ(UIUtils::initButtonClick(root, "btn_ok", onClick), button);
    EXPECT_EQ(UIUtils::initButtonClick(root, "btn_gone", onClick), nullptr);
    // The node exists but isn't a button, so it is handled like a missing one: null is returned
    // and one line is logged.
    EXPECT_EQ(UIUtils::initButtonTouch(root, "img_plain", [](kite::Ref*, kite::ui::TouchEventType) {}), nullptr);
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("\"btn_gone\""), std::string::npos);
    EXPECT_NE(logLines[1].find("\"img_plain\""), std::string::npos);

    std::vector<kite::ui::TouchEventType> phases;
    // This handler is added beside the click handler. The single tap below has to reach both, so
    // neither may replace the other.
    EXPECT_EQ(UIUtils::initButtonTouch(root, "btn_ok", [&](kite::Ref*, kite::ui::TouchEventType t) { phases.push_back(t); }),
              button);
    // The button is 100 by 40, so local (50, 20) is its middle. Touches are sent in world
    // coordinates, hence the conversion.
    const kite::Vec2 centre = button->convertToWorldSpace(kite::Vec2(50.f, 20.f));
    kite::EventDispatcher& input = kite::Director::getInstance()->getEventDispatcher();
    input.touchBegan(1, centre);
    input.touchEnded(1, centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"btn_ok"});
    EXPECT_EQ(phases, (std::vector<kite::ui::TouchEventType>{kite::ui::TouchEventType::Began,
                                                              kite::ui::TouchEventType::Ended}));
}

TEST_F(UiTest, DialogsPopOpenShrinkAwayAndSlideAway) {
    kite::Node* root = named("panel", scene);
    kite::Node* body = named("body", root);
    // Both nodes start hidden, so the checks below prove that showDialog reveals the panel as well
    // as its body.
    root->setVisible(false);
    body->setVisible(false);
    body->setPosition(512.f, 288.f);

    UIUtils::showDialog(root, "body", 0.3f);
    EXPECT_TRUE(root->isVisible());  // at once, not at the end of the pop
    EXPECT_TRUE(body->isVisible());
    // No frame has run yet: the scale is set to 0 by the call itself, so the body can't flash at
    // full size.
    EXPECT_FLOAT_EQ(body->getScale(), 0.f);
    // 9 of the 18 frames that 0.3 s takes. The 12 frames after that go past the end, so the scale
    // must have settled at 1.
    step(0.15f);
    EXPECT_GT(body->getScale(), 0.5f);
    step(0.2f);
    EXPECT_FLOAT_EQ(body->getScale(), 1.f);

    UIUtils::hideDialog(root, "body", 0.2f);
    // 6 of 12 frames: the panel has to stay visible while the body shrinks. The next 9 frames pass
    // the end, and the panel is hidden then.
    step(0.1f);
    EXPECT_TRUE(root->isVisible());
    step(0.15f);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(body->isVisible());  // the body stays visible at scale 0
    EXPECT_FLOAT_EQ(body->getScale(), 0.f);

    UIUtils::showDialog(root, "body", 0.3f);
    step(0.35f);
    // The vector is an offset, not a target: the body goes from y 288 to 288 - 576 = -288.
    UIUtils::hideDialogByMove(root, "body", kite::Vec2(0.f, -576.f), 0.2f);
    step(0.25f);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(body->getPosition(), kite::Vec2(512.f, 288.f - 576.f));
    // Shown again where the slide left it.
    UIUtils::showDialog(root, "body", 0.3f);
    step(0.35f);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(body->getPosition(), kite::Vec2(512.f, 288.f - 576.f));
}

TEST_F(UiTest, DialogHelpersOnAMissingChildDoNothing) {
    kite::Node* root = named("panel", scene);
    named("deeper", named("wrapper", root));
    root->setVisible(false);
    // "deeper" is a grandchild of the panel. Unlike seekNodeByName, the dialog helpers don't
    // search below the first level.
    UIUtils::showDialog(root, "deeper", 0.2f);   // only direct children count
    UIUtils::hideDialog(root, "missing", 0.2f);
    UIUtils::hideDialogByMove(nullptr, "missing", kite::Vec2(0.f, -10.f), 0.2f);
    step(0.3f);
    EXPECT_FALSE(root->isVisible());
    // One line for each of the three calls, including the one with a null root.
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(UiTest, EffectActionPlaysTheFramesOnceOrForever) {
    gametest::useGeneratedResources();
    // The names below are looked up among these loaded frames, so the sheet has to be in the cache
    // before the action is built.
    ASSERT_TRUE(kite::Director::getInstance()->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.json"));
    const char* names[] = {"skin_invi_deco0.png", "skin_invi_deco1.png", "skin_invi_deco2.png"};

    kite::Action* once = UIUtils::getEffectAction(3, names, 0.1f, false);
    ASSERT_NE(once, nullptr);
    // Without looping the result is the bare animation. With looping, further down, it is wrapped
    // in a RepeatForever.
    auto* animate = dynamic_cast<kite::Animate*>(once);
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->getAnimation()->frames().size(), 3u);
    EXPECT_NEAR(animate->getDuration(), 0.3f, 1e-6f);

    kite::Sprite* sprite = kite::Sprite::create();
    scene->addChild(sprite);
    sprite->runAction(once);
    // 12 of the 18 frames that three pictures of 0.1 s take, so the action is still running.
    // Another 9 frames take it past the end.
    step(0.2f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    step(0.15f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);  // done after n * delay

    kite::Action* forever = UIUtils::getEffectAction(3, names, 0.1f, true);
    ASSERT_NE(dynamic_cast<kite::RepeatForever*>(forever), nullptr);
    sprite->runAction(forever);
    // 60 frames are more than three rounds of 18, so an action that stopped after one round would
    // be gone.
    step(1.f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);

    // With no usable frame the result is null, not an empty action, so callers have to check
    // before running it.
    const char* missing[] = {"no_such_frame.png"};
    EXPECT_EQ(UIUtils::getEffectAction(1, missing, 0.1f, false), nullptr);
}

TEST(VectorRadians, UnsignedAngleBetweenVectors) {
    struct Case { float x1, y1, x2, y2, angle; };
    // The angle comes from the dot product over the lengths: (3,-4) with (1,0) gives 3 / 5 = 0.6.
    // The sign is lost, so (0,1) and (0,-1) both give a quarter turn. In the last row the square
    // of 1e-20 is below the smallest normal float, yet the angle still has to be 0.
    const Case cases[] = {
        {1, 0, 1, 0, 0},          {0, 1, 1, 0, kPi / 2},        {-1, 0, 1, 0, kPi},
        {0, -1, 1, 0, kPi / 2},   {1, 1, 1, 0, kPi / 4},        {3, -4, 1, 0, std::acos(0.6f)},
        {-2, 2, 0, 5, kPi / 4},   {1e-20f, 0, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UIUtils::getVectorRadians(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-6f)
            << c.x1 << "," << c.y1 << " vs " << c.x2 << "," << c.y2;
}

TEST(VectorRadians, RoundingNeverGivesNaN) {
    // Parallel and opposite vectors whose float quotient can land just outside [-1, 1].
    for (int i = 1; i < 2000; ++i) {
        // The remainder varies y from 0 to 96 steps of 0.011 while x grows, which gives many
        // directions and lengths and so many different roundings.
        const float x = 0.37f * static_cast<float>(i), y = 0.011f * static_cast<float>(i * i % 97);
        const float same = UIUtils::getVectorRadians(x, y, x * 3.f, y * 3.f);
        const float opposite = UIUtils::getVectorRadians(x, y, -x * 7.f, -y * 7.f);
        ASSERT_FALSE(std::isnan(same)) << i;
        ASSERT_FALSE(std::isnan(opposite)) << i;
        // The tolerance is wider than above because the arc cosine is steep near 1 and -1: an
        // error of 6e-8 in the cosine already moves the angle by about 3.5e-4.
        EXPECT_NEAR(same, 0.f, 1e-3f);
        EXPECT_NEAR(opposite, kPi, 1e-3f);
    }
    EXPECT_EQ(UIUtils::getVectorRadians(0, 0, 1, 0), 0.f);  // a zero vector has no angle: 0, not NaN
}

} // namespace
