// The menus worked with the keyboard alone, through SDL's event queue: the back key closes the
// top-most panel, the focus follows panels and the arrow keys and Tab walk the reading order.
#include "engine/app/Director.h"
#include "host/DesktopHost.h"
#include "host/QuitPanel.h"
#include "match/GameLayer.h"
#include "menus/InfoLayer.h"
#include "menus/MenuFixture.h"
#include "support/SdlDevices.h"

using kite::KeyCode;

namespace {

class KeyboardMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        installHost();
    }
    std::string focused() {
        kite::ui::Widget* w = scene->getFocusNavigator().getFocused();
        return w ? w->getName() : "-";
    }
    void tapKey(KeyCode key) {
        sdl.tapKey(key);
        step(1);
    }
    bool settingsOpen() { return UIUtils::seekNodeByName(layer("MainLayer"), "panel_set")->isVisible(); }
    kitetest::SdlDevices sdl;
};

TEST_F(KeyboardMenuTest, BackClosesTheTopPanelAndOnlyTheBareMenuAsksToQuit) {
    struct Case {
        const char* button;
        const char* opens;  // the dialog's layer; null for the menu's own settings panel
        KeyCode back;
        bool slidesAway;  // closes with an animation (the shop goes at once)
    } cases[] = {
        {"btn_shop", "ShopLayer", KeyCode::Escape, false},
        {"btn_statistics", "InfoLayer", KeyCode::Escape, true},
        {"btn_help", "HelpLayer", KeyCode::Back, true},
        {"btn_set", nullptr, KeyCode::Escape, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tap(UIUtils::seekNodeByName(layer("MainLayer"), c.button));
        step(30);
        ASSERT_TRUE(c.opens ? layer(c.opens) != nullptr : settingsOpen());
        tapKey(c.back);
        // A second back while it slides away does not reach the menu below.
        if (c.slidesAway) tapKey(c.back);
        step(30);
        EXPECT_TRUE(c.opens ? layer(c.opens) == nullptr : !settingsOpen());
        EXPECT_EQ(host.exitDialogs, 0);
        ASSERT_NE(layer("MainLayer"), nullptr);
    }
    // Two dialogs: the top one goes first.
    tap(UIUtils::seekNodeByName(layer("MainLayer"), "btn_help"));
    step(30);
    openDialog<InfoLayer>();
    step(30);
    tapKey(KeyCode::Escape);
    step(30);
    EXPECT_EQ(layer("InfoLayer"), nullptr);
    EXPECT_NE(layer("HelpLayer"), nullptr);
    tapKey(KeyCode::Escape);
    step(30);
    EXPECT_EQ(layer("HelpLayer"), nullptr);
    EXPECT_EQ(host.exitDialogs, 0);

    tapKey(KeyCode::Escape);
    EXPECT_EQ(host.exitDialogs, 1);
}

TEST_F(KeyboardMenuTest, BackFromTheHelpThePlayButtonOpenedStartsNoMatch) {
    host.entryAnswer = 1;
    tap(UIUtils::seekNodeByName(layer("MainLayer"), "btn_start"));
    step(30);
    ASSERT_NE(layer("HelpLayer"), nullptr);
    tapKey(KeyCode::Escape);
    step(30);
    EXPECT_EQ(layer("HelpLayer"), nullptr);
    EXPECT_EQ(layer("GameLayer"), nullptr);
    EXPECT_FALSE(MainLayer::ifHelp);
    // The help opened from its own button afterwards closes as usual.
    tap(UIUtils::seekNodeByName(layer("MainLayer"), "btn_help"));
    step(30);
    tap(UIUtils::seekNodeByName(layer("HelpLayer"), "btn_close"));
    step(30);
    EXPECT_EQ(layer("GameLayer"), nullptr);
}

TEST_F(KeyboardMenuTest, TheFocusGoesIntoAPanelAndBackToTheButtonThatOpenedIt) {
    tapKey(KeyCode::Down);  // shows the focus on play
    tapKey(KeyCode::Down);
    ASSERT_EQ(focused(), "btn_shop");
    tapKey(KeyCode::Enter);
    step(30);
    ASSERT_NE(layer("ShopLayer"), nullptr);
    // Always on a button of the shop: never a frame left on the covered menu.
    const std::string inShop = focused();
    EXPECT_NE(inShop, "-");
    EXPECT_NE(UIUtils::seekNodeByName(layer("ShopLayer"), inShop), nullptr) << inShop;
    tapKey(KeyCode::Escape);
    step(5);
    EXPECT_EQ(focused(), "btn_shop");

    // The settings panel is part of the menu's own layout: the same.
    tapKey(KeyCode::Up);
    tapKey(KeyCode::Up);
    tapKey(KeyCode::Up);
    ASSERT_EQ(focused(), "btn_set");
    tapKey(KeyCode::Enter);
    step(30);
    ASSERT_TRUE(settingsOpen());
    EXPECT_NE(UIUtils::seekNodeByName(UIUtils::seekNodeByName(layer("MainLayer"), "panel_set"), focused()), nullptr)
        << focused();
    tapKey(KeyCode::Escape);
    step(30);
    EXPECT_EQ(focused(), "btn_set");
}

TEST_F(KeyboardMenuTest, ArrowsAndTabReachEveryButtonInReadingOrder) {
    const std::vector<std::string> order = {"btn_main_close", "btn_set",  "btn_change", "btn_online", "btn_start",
                                            "btn_mode",       "btn_statistics", "btn_shop",   "btn_help"};
    tapKey(KeyCode::Tab);  // shows the focus on play
    ASSERT_EQ(focused(), "btn_start");
    tapKey(KeyCode::Up);
    EXPECT_EQ(focused(), "btn_change");
    tapKey(KeyCode::Down);  // the mode switch sits right under NAME, beside play
    EXPECT_EQ(focused(), "btn_mode");
    tapKey(KeyCode::Left);
    EXPECT_EQ(focused(), "btn_start");
    tapKey(KeyCode::Down);  // to the bottom row, not past play
    EXPECT_EQ(focused(), "btn_shop");
    tapKey(KeyCode::Left);
    EXPECT_EQ(focused(), "btn_statistics");

    std::vector<std::string> forwards, backwards;
    for (size_t i = 0; i < order.size(); ++i) {
        tapKey(KeyCode::Tab);
        forwards.push_back(focused());
    }
    for (size_t i = 0; i < order.size(); ++i) {
        tapKey(KeyCode::BackTab);
        backwards.push_back(focused());
    }
    const std::vector<std::string> wantForwards = {"btn_shop",   "btn_help",   "btn_main_close", "btn_set",  "btn_change",
                                                   "btn_online", "btn_start",  "btn_mode",       "btn_statistics"};
    EXPECT_EQ(forwards, wantForwards);
    const std::vector<std::string> wantBackwards = {"btn_mode", "btn_start", "btn_online", "btn_change", "btn_set",
                                                    "btn_main_close", "btn_help", "btn_shop", "btn_statistics"};
    EXPECT_EQ(backwards, wantBackwards);
}

TEST_F(KeyboardMenuTest, TheQuitPanelStartsOnNoSoEnterTwiceStays) {
    DesktopHost::instance().clearExitAnswers();
    Host* before = Host::install(&DesktopHost::instance());
    tapKey(KeyCode::Down);
    ASSERT_EQ(focused(), "btn_start");
    tapKey(KeyCode::Escape);
    step(20);
    ASSERT_NE(scene->getChildByName(QuitPanel::kName), nullptr);
    EXPECT_EQ(focused(), QuitPanel::kNoName);
    // Behind the question the menu holds still (its shop button stops pulsing): nothing to draw.
    kite::Node* shop = UIUtils::seekNodeByName(layer("MainLayer"), "btn_shop");
    const float still = shop->getScale();
    step(10);
    EXPECT_EQ(shop->getScale(), still);
    tapKey(KeyCode::Enter);
    step(5);
    EXPECT_FALSE(kite::Director::getInstance()->isEndRequested());
    EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
    step(1);
    EXPECT_EQ(focused(), "btn_start");
    step(10);
    EXPECT_NE(shop->getScale(), still);   // and pulses again once it is answered

    // Opened with the focus hidden (a mouse player), the first Enter only shows it, on "no".
    tap(layer("MainLayer"));
    tapKey(KeyCode::Escape);
    step(20);
    tapKey(KeyCode::Enter);
    EXPECT_EQ(focused(), QuitPanel::kNoName);
    tapKey(KeyCode::Enter);
    step(5);
    EXPECT_FALSE(kite::Director::getInstance()->isEndRequested());
    EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
    Host::install(before);
}

} // namespace
