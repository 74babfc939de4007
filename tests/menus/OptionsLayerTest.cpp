// The options panel: opened from the settings panel and worked with keys, pad, finger; each host
// shows only its own rows; the switches' marks show what is in force.
#include <memory>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/media/Renderer.h"
#include "match/DesktopControls.h"
#include "menus/MenuFixture.h"
#include "menus/OptionsLayer.h"
#include "support/SdlDevices.h"

using kite::KeyCode;

namespace {

class OptionsLayerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        installHost();
        kite::Director* director = kite::Director::getInstance();
        director->setView(std::make_unique<kite::View>("options", kite::Size(1024, 576)));
        DesktopControls::setFollowPointer(false);
    }
    void TearDown() override {
        DesktopControls::setFollowPointer(false);
        kite::Director::getInstance()->setRenderer(nullptr);
        kite::Director::getInstance()->setView(nullptr);
        MenuFixture::TearDown();
    }
    std::string focused() {
        kite::ui::Widget* w = scene->getFocusNavigator().getFocused();
        return w ? w->getName() : "-";
    }
    void tapKey(KeyCode key) {
        sdl.tapKey(key);
        step(1);
    }
    // Tab until `name` has the focus (at most a round of the screen's buttons).
    void tabTo(const std::string& name) {
        for (int i = 0; i < 20 && focused() != name; ++i) tapKey(KeyCode::Tab);
        ASSERT_EQ(focused(), name);
    }
    bool fullscreen() const { return kite::Director::getInstance()->getView()->isFullscreen(); }
    kite::Node* options() const { return layer(OptionsLayer::kName); }
    kite::Node* optionsNode(const char* name) const { return UIUtils::seekNodeByName(options(), name); }
    kitetest::SdlDevices sdl;
};

TEST_F(OptionsLayerTest, KeysOpenItFromTheSettingsPanelWorkBothSwitchesAndBackReturnsTheFocus) {
    tapKey(KeyCode::Tab);  // shows the focus on play
    tabTo("btn_set");
    tapKey(KeyCode::Enter);
    step(30);
    tabTo("btn_options");
    tapKey(KeyCode::Enter);
    step(30);
    ASSERT_NE(options(), nullptr);
    // The focus is in the panel, never on the settings panel behind it.
    EXPECT_NE(optionsNode(focused().c_str()), nullptr) << focused();

    tabTo("btn_pointer_on");
    tapKey(KeyCode::Enter);
    EXPECT_TRUE(DesktopControls::isFollowPointer());
    tabTo("btn_fullscreen_on");
    tapKey(KeyCode::Enter);
    EXPECT_TRUE(fullscreen());
    tabTo("btn_fullscreen_off");
    tapKey(KeyCode::Space);
    EXPECT_FALSE(fullscreen());

    // Back closes it (a second back while it shrinks stays in it), and the opener has the focus.
    tapKey(KeyCode::Escape);
    tapKey(KeyCode::Escape);
    step(30);
    EXPECT_EQ(options(), nullptr);
    EXPECT_TRUE(UIUtils::seekNodeByName(layer("MainLayer"), "panel_set")->isVisible());
    EXPECT_EQ(focused(), "btn_options");
    tapKey(KeyCode::Escape);
    step(30);
    EXPECT_FALSE(UIUtils::seekNodeByName(layer("MainLayer"), "panel_set")->isVisible());
    EXPECT_EQ(focused(), "btn_set");
    EXPECT_EQ(host.exitDialogs, 0);
}

TEST_F(OptionsLayerTest, PadAndFingerWorkItToo) {
    openDialog<OptionsLayer>();
    step(30);
    tap(optionsNode("btn_pointer_on"));
    step(1);
    EXPECT_TRUE(DesktopControls::isFollowPointer());
    tap(optionsNode("btn_pointer_off"));
    step(1);
    EXPECT_FALSE(DesktopControls::isFollowPointer());

    sdl.tapPad(kite::PadButton::DPadDown);  // shows the focus
    step(1);
    tabTo("btn_pointer_on");
    sdl.tapPad(kite::PadButton::A);
    step(1);
    EXPECT_TRUE(DesktopControls::isFollowPointer());
    sdl.tapPad(kite::PadButton::B);
    step(30);
    EXPECT_EQ(options(), nullptr);
}

TEST_F(OptionsLayerTest, EachHostShowsOnlyItsRowsClosedUpFromTheTop) {
    struct Case {
        const char* host;
        Host::Options offered;
        bool button;  // the settings panel's options button
    } cases[] = {
        {"desktop", {.fullscreen = true, .followPointer = true, .keyMap = true}, true},
        {"browser", {.fullscreen = false, .followPointer = true, .keyMap = true}, true},
        {"phone", {}, false},
    };
    float firstRowY = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        host.offered = c.offered;
        MainLayer* menu = MainLayer::createLayer();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(UIUtils::seekNodeByName(menu, "btn_options")->isVisible(), c.button);
        if (!c.button) continue;
        OptionsLayer* panel = openDialog<OptionsLayer>();
        ASSERT_NE(panel, nullptr);
        kite::Node* fullscreenRow = optionsNode("row_fullscreen");
        kite::Node* pointerRow = optionsNode("row_pointer");
        EXPECT_EQ(fullscreenRow->isVisible(), c.offered.fullscreen);
        EXPECT_EQ(pointerRow->isVisible(), c.offered.followPointer);
        EXPECT_EQ(optionsNode("img_keys")->isVisible(), c.offered.keyMap);
        // The first row shown takes the top place; the key map follows the last one.
        kite::Node* first = c.offered.fullscreen ? fullscreenRow : pointerRow;
        if (firstRowY == 0.f) firstRowY = first->getPositionY();
        EXPECT_FLOAT_EQ(first->getPositionY(), firstRowY);
        EXPECT_LT(optionsNode("img_keys")->getPositionY() + 90.f, pointerRow->getPositionY() - 33.f);
        // Only the hidden row's buttons are out of the focus's reach.
        for (kite::ui::Widget* w : scene->getFocusNavigator().candidates())
            EXPECT_TRUE(c.offered.fullscreen || w->getName().find("fullscreen") == std::string::npos) << w->getName();
        SceneManager::getInstance()->removeLayerByName(OptionsLayer::kName);
        step(1);
    }
}

// Gold pixels (the switch's mark) in a target box, pixels y down.
int goldIn(kite::Renderer& r, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const kite::Color4B c = r.pixelAt(x, y);
            if (c.r > 200 && c.g > 170 && c.b < 110) ++n;
        }
    return n;
}

TEST_F(OptionsLayerTest, TheDrawnMarksFollowTheSwitches) {
    kite::Director* director = kite::Director::getInstance();
    director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    kite::Renderer& renderer = *director->getRenderer();
    openDialog<OptionsLayer>();
    step(30);
    // The ON and OFF boxes of each row on screen (the panel in the middle of 1024 x 576).
    struct Row { const char* on; int y; } rows[] = {{"btn_fullscreen_on", 186}, {"btn_pointer_on", 264}};
    auto onGold = [&](const Row& row) { return goldIn(renderer, 560, row.y - 36, 650, row.y + 36); };
    auto offGold = [&](const Row& row) { return goldIn(renderer, 666, row.y - 36, 756, row.y + 36); };
    renderer.renderFrame(scene);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.on);
        EXPECT_LT(onGold(row), 50);
        EXPECT_GT(offGold(row), 500);
    }
    for (const Row& row : rows) tap(optionsNode(row.on));
    step(1);
    renderer.renderFrame(scene);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.on);
        EXPECT_GT(onGold(row), 500);
        EXPECT_LT(offGold(row), 50);
    }
    EXPECT_TRUE(fullscreen());
    EXPECT_TRUE(DesktopControls::isFollowPointer());
    EXPECT_TRUE(renderer.saveScreenshot(::testing::TempDir() + "options_panel.png"));
}

} // namespace
