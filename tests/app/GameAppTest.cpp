/*
 * Runs the application object through launch, background and foreground, and reads the outcome
 * from the director, the resources and the running scene. The fixture prepares a fresh profile, a
 * view and a wrong search path before the application exists, so what differs afterwards is the
 * launch's work. The pause tests send hold events in different orders and look at whether the
 * player's snake may move. The last two tests make the profile unwritable, or let another process
 * hold it, before launching, and then examine the notice node in the scene.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include "profile/ProfileLocation.h"
#include "app/GameApp.h"
#include "app/MainScene.h"
#include "screen/SaveNotice.h"
#include "screen/SceneManager.h"
#include "app/NativeEntry.h"
#include "screen/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "host/HostEvents.h"
#include "match/GameLayer.h"
#include "menus/MainLayer.h"
#include "profile/DataManager.h"
#include "support/GameTestEnvironment.h"
#include "support/OtherInstance.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include <algorithm>
#include <vector>

namespace {

// Holds no application itself. A test creates its own in its body, so the application is destroyed
// before TearDown runs.
class GameAppTest : public gametest::GameTestEnvironment {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(useFreshProfile("launch"));
        // The reset comes before setView, because the view is given to the director returned here.
        kite::Director* director = resetDirector();
        // A view of our own: the launch keeps it instead of opening a window.
        director->setView(std::make_unique<kite::View>("test", kite::Size(800.f, 600.f)));
        // The launch must set the game's own search folders over these.
        kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        // A folder the game does not use: the launch test compares the whole list, so a launch
        // that only appended its folders would fail.
        kite::Resources::instance().setSearchPaths({"somewhere-else"});
        MainScene::g_mainScene = nullptr;
    }
    void TearDown() override {
        // The base class tears down first; the global pointer is then cleared so that a later test
        // in this process does not start with this test's scene.
        GameTestEnvironment::TearDown();
        MainScene::g_mainScene = nullptr;
    }
};

TEST_F(GameAppTest, LaunchSequenceConfiguresTheEngineAndRunsTheMenu) {
    GameApp::LaunchOptions options;
    options.seed = 42;
    std::unique_ptr<GameApp> app(nativeInit(options));
    ASSERT_NE(app, nullptr);
    // The first application is still owned by app here. Its release at the end of the test matters
    // too, since later tests call nativeInit again and expect a non-null result.
    EXPECT_EQ(nativeInit(), nullptr);  // one application per process
    kite::Director* director = kite::Director::getInstance();
    // One second is far from 1/60, so the check below can pass only if the launch sets the
    // interval.
    director->setAnimationInterval(1.0);
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    EXPECT_EQ(director->getView()->getName(), "test");
    // Differs from the 800 by 600 the view was made with.
    EXPECT_EQ(director->getView()->getDesignResolutionSize(), kite::Size(1024.f, 576.f));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(kite::Resources::instance().getSearchPaths(), (std::vector<std::string>{"audio", "image", "ui", "skin"}));
    EXPECT_NE(director->getSpriteFrameCache().getSpriteFrameByName("skin_invi_deco0.png"), nullptr);
    EXPECT_GT(director->getSpriteFrameCache().size(), 10u);
    ASSERT_EQ(director->getRunningScene(), MainScene::g_mainScene);
    EXPECT_EQ(MainScene::g_mainScene->getLayerNames(), std::vector<std::string>{"MainLayer"});

    // Seeded with the given value: the same sequence as a fresh seed of 42 (the menu draws none).
    const float first = kite::random::uniform01();
    // The draw above must come before this reseed. Had the launch used another seed or drawn a
    // number itself, the two values would come from different places in the sequence.
    kite::random::seed(42);
    EXPECT_EQ(kite::random::uniform01(), first);
}

TEST_F(GameAppTest, BackgroundStopsTheLoopAndPausesTheMatchForegroundUndoesIt) {
    GameApp::LaunchOptions options;
    options.seed = 1;
    options.firstScreen = "GameLayer";
    GameApp app(options);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    kite::Director* director = kite::Director::getInstance();
    auto* game = dynamic_cast<GameLayer*>(MainScene::g_mainScene->getChildByName("GameLayer"));
    ASSERT_NE(game, nullptr);
    // The match is the sole child: naming a first screen skips the menu instead of covering it.
    EXPECT_EQ(MainScene::g_mainScene->getChildrenCount(), 1u);

    director->stepFrame(1.f / 60);
    const float left = game->getLeftTime();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    // Thirty frames are half a second of game time, enough to lower the match clock visibly if it
    // still ran.
    for (int i = 0; i < 30; ++i) director->stepFrame(1.f / 60);
    EXPECT_FLOAT_EQ(game->getLeftTime(), left);  // nothing moves in the background
    EXPECT_FALSE(game->getWorld().player()->canMove);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    director->stepFrame(1.f / 60);
    EXPECT_TRUE(game->getWorld().player()->canMove);
    EXPECT_LT(game->getLeftTime(), left);
}

// The host's pause and the window's background overlap in either order; neither end undoes
// the other.
struct HoldOrder {
    // Becomes the test's name suffix, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    bool hostFirst;   // the host pauses before the window goes to the background
    // Whether hostResume comes before the return to the foreground; independent of hostFirst,
    // which gives four orders.
    bool hostEndsFirst;
};

// Uses WithParamInterface and not TestWithParam, because GameAppTest already brings the
// testing::Test base.
class OverlappingHoldsTest : public GameAppTest, public ::testing::WithParamInterface<HoldOrder> {};

TEST_P(OverlappingHoldsTest, SnakesMoveOnlyOnceBothHoldsAreOver) {
    const HoldOrder& c = GetParam();
    GameApp::LaunchOptions options;
    options.seed = 1;
    options.firstScreen = "GameLayer";
    GameApp app(options);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* game = dynamic_cast<GameLayer*>(MainScene::g_mainScene->getChildByName("GameLayer"));
    ASSERT_NE(game, nullptr);
    kite::Director* director = kite::Director::getInstance();
    // The host functions only post their work to the main thread, so the queue is run here to
    // apply it at once, without stepping a frame.
    auto hostCall = [director](void (*call)()) {
        call();
        director->getMainThreadQueue().runPending();
    };
    auto moves = [game] { return game->getWorld().player()->canMove; };

    if (c.hostFirst) {
        hostCall(hostPause);
        app.applicationDidEnterBackground();
    } else {
        app.applicationDidEnterBackground();
        hostCall(hostPause);
    }
    ASSERT_FALSE(moves());
    // For HostInsideBackground (false, true) the order is background, pause, resume, foreground:
    // after the resume the snakes must still stand, and the foreground frees them.
    if (c.hostEndsFirst) {
        hostCall(hostResume);
        EXPECT_FALSE(moves()) << "the background still holds them";
        app.applicationWillEnterForeground();
    } else {
        app.applicationWillEnterForeground();
        EXPECT_FALSE(moves()) << "the host's pause still holds them";
        hostCall(hostResume);
    }
    EXPECT_TRUE(moves());
}

// The four pairs of the two flags: the first two rows nest one hold inside the other, the last two
// make them overlap.
INSTANTIATE_TEST_SUITE_P(Orders, OverlappingHoldsTest,
                         ::testing::Values(HoldOrder{"HostInsideBackground", false, true},
                                           HoldOrder{"BackgroundInsideHost", true, false},
                                           HoldOrder{"HostFirstEndsFirst", true, true},
                                           HoldOrder{"BackgroundFirstEndsFirst", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs no fixture, as the check is made without an application or a scene.
TEST(GameAppScreens, KnownFirstScreens) {
    for (const char* name : {"MainLayer", "GameLayer", "ShopLayer", "InfoLayer", "HelpLayer"})
        EXPECT_TRUE(GameApp::isKnownScreen(name)) << name;
    // The lower-case spelling is refused, so the match is case-sensitive.
    for (const char* name : {"", "mainlayer", "SceneManager"}) EXPECT_FALSE(GameApp::isKnownScreen(name)) << name;
}

} // namespace

namespace {

TEST_F(GameAppTest, ANoticeShowsWhileProgressCannotBeSavedAndGoesWhenSavingWorksAgain) {
    // A file where the profile folder should be: every write fails, whoever runs the test.
    const std::string blocked = profileDir + "/blocked";
    { std::ofstream(blocked) << "in the way"; }
    // The path runs through a regular file, so the folder cannot be created until that file is
    // removed further down.
    ProfileLocation::useFolder(blocked + "/profile");
    // Dropped after the folder has changed, so that the next getInstance builds a manager for the
    // blocked place.
    DataManager::destroyInstanceForTesting();
    std::unique_ptr<GameApp> app(nativeInit());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // No lock can be made where the profile should be: told before anything is lost.
    kite::Node* notice = scene->getChildByName(SaveNotice::kName);
    ASSERT_NE(notice, nullptr);
    DataManager::getInstance()->addCoins(5);
    DataManager::getInstance()->addCoins(5);
    // The same pointer as before: repeated failures neither stack a second notice nor rebuild the
    // first.
    EXPECT_EQ(scene->getChildByName(SaveNotice::kName), notice);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // Over every screen: a new screen leaves it in place.
    SceneManager::getInstance()->addLayer(GameLayer::createLayer());
    EXPECT_EQ(scene->getChildByName(SaveNotice::kName), notice);

    // With the file gone the folder can be made, and the next coin change is what tries to save
    // again.
    std::filesystem::remove(blocked);
    DataManager::getInstance()->addCoins(5);
    EXPECT_EQ(scene->getChildByName(SaveNotice::kName), nullptr);
    // Read through a separate store, so the value must have reached the disk. The profile starts
    // at 200 and gets three times 5, so the two additions made while saving failed are kept.
    EXPECT_EQ(kite::KeyValueStore(blocked + "/profile/profile.json").getInt("coinNum", 0), 215);
}

} // namespace

namespace {

// An upright rectangle in world coordinates; lo must not exceed hi on either axis, or overlaps
// gives wrong answers.
struct WorldBox {
    kite::Vec2 lo, hi;
    // Strict comparisons: boxes that merely share an edge do not overlap. With x ranges 0 to 10
    // and 10 to 20, the test 10 < 10 fails.
    bool overlaps(const WorldBox& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

WorldBox worldBoxOf(kite::Node* node) {
    const kite::Size s = node->getContentSize();
    const kite::Vec2 a = node->convertToWorldSpace({0.f, 0.f}), b = node->convertToWorldSpace({s.width, s.height});
    // Sorting the corners keeps lo below hi even under a negative scale. Two corners describe the
    // box only while the node is not rotated.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// A second instance runs on the profile another one holds: the notice says so in its own words,
// and sits clear of every button of the menu and its label.
TEST_F(GameAppTest, TheNoticeOfASecondInstanceSaysWhyAndCoversNoButtonOfTheMenu) {
    const std::string held = profileDir + "/held";
    std::filesystem::create_directories(held);
    testsupport::OtherInstance other(held + "/" + ProfileLocation::kFileName);
    // The other process must hold the profile before this one opens its store there, or the roles
    // would be swapped.
    ASSERT_TRUE(other.started());
    kite::KeyValueStore::setDefaultDirectory(held);
    // Confirms the precondition: in another saving state the notice would not be the one under
    // test.
    ASSERT_EQ(kite::KeyValueStore::instance().saving(), kite::KeyValueStore::Saving::InUse);
    DataManager::destroyInstanceForTesting();
    std::unique_ptr<GameApp> app(nativeInit());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    auto* notice = dynamic_cast<kite::Sprite*>(scene->getChildByName(SaveNotice::kName));
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->getTexture(), nullptr);
    EXPECT_NE(notice->getTexture()->getName().find("notice_not_saved_in_use.png"), std::string::npos)
        << notice->getTexture()->getName();

    const WorldBox box = worldBoxOf(notice);
    // Walks the menu's tree with an explicit stack; the order of visits does not matter.
    std::vector<kite::Node*> pending{scene->getChildByName("MainLayer")};
    int buttons = 0;
    while (!pending.empty()) {
        kite::Node* n = pending.back();
        pending.pop_back();
        // Skips the whole subtree, since the children are not pushed yet: buttons inside a closed
        // panel do not count.
        if (!n->isVisible()) continue;
        for (kite::Node* c : n->getChildren()) pending.push_back(c);
        if (!dynamic_cast<kite::ui::Button*>(n)) continue;
        ++buttons;
        EXPECT_FALSE(box.overlaps(worldBoxOf(n))) << n->getName();
    }
    // The exact count also keeps the loop from passing because it found no buttons to compare.
    EXPECT_EQ(buttons, 9);   // with the mode switch and ONLINE
}

} // namespace
