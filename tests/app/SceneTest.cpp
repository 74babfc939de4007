/*
 * Checks how screens and dialogs enter and leave the one running scene. Probe layers are handed to
 * the scene manager, and each result is read from two lists that can differ: the children really
 * in the scene and the layer names the scene has recorded. Adding a layer replaces what was there,
 * while adding a dialog stacks it on top. The probes also record their set-up steps and touches,
 * which shows the order of initialisation and that one touch reaches several layers.
 */
#include <string>
#include <vector>
#include "app/AppFixture.h"
#include "screen/BaseLayer.h"
#include "engine/input/EventDispatcher.h"
#include "match/GameLayer.h"

namespace {

using Names = std::vector<std::string>;

// A screen that records its set-up steps and the touches it is offered.
class ProbeLayer : public BaseLayer {
public:
    static ProbeLayer* create(const std::string& name) {
        // The layer is named after init has run, so initData and initUI can't rely on the name. A
        // failed creation is passed on as null.
        ProbeLayer* layer = kite::createAutoreleased<ProbeLayer>([](ProbeLayer& l) { return l.init(); });
        if (layer) layer->setName(name);
        return layer;
    }
    void initData() override { steps.push_back("initData"); }
    void initUI() override { steps.push_back("initUI"); }
    // Returning true claims the touch. The touch test relies on this: even a claimed touch has to
    // reach the layer below.
    bool onTouchBegan(const kite::Touch&) override { ++touches; return true; }
    kite::Size recordedSize() const { return visibleSize; }

    std::vector<std::string> steps;
    int touches = 0;
};

TEST_F(ShellTest, SceneIsCreatedOnceWithTheMainMenu) {
    // The fixture's scene already exists, so a second request has to return that same object
    // without adding another main menu.
    EXPECT_EQ(MainScene::createScene(), scene);
    EXPECT_EQ(scene->getLayerNames(), Names{"MainLayer"});
    EXPECT_EQ(childNames(), Names{"MainLayer"});
}

TEST_F(ShellTest, ClosedDialogNamesStayRecordedUntilTheNextScreen) {
    SceneManager& screens = *SceneManager::getInstance();
    screens.addDialog(ProbeLayer::create("InfoLayer"));
    screens.removeLayerByName("InfoLayer");
    screens.removeLayerByName("NoSuchLayer");
    EXPECT_EQ(childNames(), Names{"MainLayer"});
    // Closing the dialog removed its node but not its recorded name. The addLayer below starts the
    // record afresh.
    EXPECT_EQ(scene->getLayerNames(), (Names{"MainLayer", "InfoLayer"}));

    screens.addLayer(ProbeLayer::create("GameLayer"));
    EXPECT_EQ(childNames(), Names{"GameLayer"});
    EXPECT_EQ(scene->getLayerNames(), Names{"GameLayer"});
}

TEST_F(ShellTest, TwinDialogsCloseOneAtATimeAndAllGoWithTheNextScreen) {
    SceneManager& screens = *SceneManager::getInstance();
    ProbeLayer* first = ProbeLayer::create("ShopLayer");
    screens.addDialog(first);
    screens.addDialog(ProbeLayer::create("ShopLayer"));
    EXPECT_EQ(childNames(), (Names{"MainLayer", "ShopLayer", "ShopLayer"}));
    screens.removeLayerByName("ShopLayer");
    ASSERT_EQ(childNames(), (Names{"MainLayer", "ShopLayer"}));
    // This compares addresses without reading through the pointer, so it holds whether or not the
    // removed layer still exists.
    EXPECT_NE(scene->getChildren()[1], first);  // the first in child order went
    // Two twins are open again here, so the next screen has to clear every node of that name, not
    // just the first match.
    screens.addDialog(ProbeLayer::create("ShopLayer"));
    screens.addLayer(MainLayer::createLayer());
    EXPECT_EQ(childNames(), Names{"MainLayer"});
}

TEST_F(ShellTest, ReplacingAScreenByOneOfTheSameNameKeepsTheNewOne) {
    SceneManager& screens = *SceneManager::getInstance();
    ProbeLayer* old = ProbeLayer::create("GameLayer");
    screens.addLayer(old);
    // Old and new share a name, so a replacement that removed by name after adding could take out
    // the wrong one.
    ProbeLayer* fresh = ProbeLayer::create("GameLayer");
    screens.addLayer(fresh);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], fresh);
}

TEST_F(ShellTest, AScreenThatCouldNotBeCreatedChangesNothing) {
    SceneManager& screens = *SceneManager::getInstance();
    screens.addLayer(nullptr);
    screens.addDialog(nullptr);
    EXPECT_EQ(childNames(), Names{"MainLayer"});
    EXPECT_EQ(scene->getLayerNames(), Names{"MainLayer"});
    EXPECT_TRUE(logged("addLayer: the new screen could not be created"));
    EXPECT_TRUE(logged("addDialog: the dialog could not be created"));
}

TEST_F(ShellTest, BaseLayerSetUpOrderSizeAndNonSwallowingTouches) {
    ProbeLayer* lower = ProbeLayer::create("lower");
    ProbeLayer* upper = ProbeLayer::create("upper");
    EXPECT_EQ(lower->steps, (Names{"initData", "initUI"}));
    // Neither probe is in the scene yet, so the size must have been recorded during creation.
    EXPECT_EQ(lower->recordedSize(), kite::Size(1024.f, 576.f));
    SceneManager::getInstance()->addDialog(lower);
    SceneManager::getInstance()->addDialog(upper);
    // Far from the menu's buttons, which would swallow the touch.
    kite::EventDispatcher& input = kite::Director::getInstance()->getEventDispatcher();
    input.touchBegan(1, kite::Vec2(1000.f, 300.f));
    input.touchEnded(1, kite::Vec2(1000.f, 300.f));
    EXPECT_EQ(upper->touches, 1);
    EXPECT_EQ(lower->touches, 1);
}

TEST_F(ShellTest, ScreensAreMadeByNameAndAnUnknownNameMakesNone) {
    SceneManager& screens = *SceneManager::getInstance();
    SceneManager::getInstance()->addLayer(screens.createScreen("GameLayer"));
    EXPECT_EQ(childNames(), Names{"GameLayer"});
    EXPECT_EQ(screens.findLayer("GameLayer"), scene->getChildByName("GameLayer"));
    screens.addLayer(screens.createScreen("MainLayer"));
    EXPECT_EQ(childNames(), Names{"MainLayer"});
    // An unknown name gives null, which addLayer and addDialog refuse with a log line, as the test
    // above shows.
    EXPECT_EQ(screens.createScreen("NoSuchLayer"), nullptr);
    EXPECT_TRUE(logged("no screen \"NoSuchLayer\" to make"));
}

} // namespace
