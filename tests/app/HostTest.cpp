#include <algorithm>
#include <cmath>
#include <thread>
#include "app/AppFixture.h"
#include "host/DesktopHost.h"
#include "host/HostEvents.h"
#include "host/QuitPanel.h"
#include "engine/input/EventDispatcher.h"
#include "match/GameLayer.h"

namespace {

class DesktopHostTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DesktopHost::instance().clearExitAnswers();
    }
    void TearDown() override {
        DesktopHost::instance().clearExitAnswers();
        DesktopHost::instance().setAskBeforeQuit(false);
        ShellTest::TearDown();
    }
    static DesktopHost& desktop() { return DesktopHost::instance(); }
};

TEST_F(DesktopHostTest, FirstEntryIsNonZeroOncePerProfile) {
    EXPECT_NE(desktop().firstEntry().value_or(0), 0);
    EXPECT_TRUE(kite::KeyValueStore::instance().getBool(DesktopHost::kHelpShownKey, false));
    EXPECT_EQ(desktop().firstEntry(), 0);
    kite::KeyValueStore::instance().reload();  // what the next start sees
    EXPECT_EQ(desktop().firstEntry(), 0);
}

TEST_F(DesktopHostTest, QueuedExitAnswersAreTakenOnTheNextFrameWithoutThePanel) {
    kite::Director* director = kite::Director::getInstance();
    desktop().queueExitAnswer(false);
    desktop().queueExitAnswer(true);
    desktop().setIsShowExitDialog();
    step(1);
    EXPECT_FALSE(director->isEndRequested());
    EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
    EXPECT_TRUE(logged("exit dialog answered: stay"));
    desktop().setIsShowExitDialog();
    EXPECT_FALSE(director->isEndRequested());  // never answered inside the caller
    step(1);
    EXPECT_TRUE(director->isEndRequested());
    EXPECT_EQ(desktop().pendingExitAnswers(), 0u);
    EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
}

kite::Node* findNode(kite::Node* root, const std::string& name) {
    if (root->getName() == name) return root;
    for (kite::Node* child : root->getChildren()) {
        if (kite::Node* hit = findNode(child, name)) return hit;
    }
    return nullptr;
}

// The screen rectangle a node covers (no rotation in these trees).
kite::Rect screenRect(const kite::Node* node) {
    const kite::Size size = node->getContentSize();
    const kite::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({size.width, size.height});
    return kite::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Taps the centre of a node of the quit panel as a finger would, through the dispatcher.
void tapPanelNode(kite::Node* panel, const std::string& name) {
    kite::Node* found = findNode(panel, name);
    ASSERT_NE(found, nullptr) << name;
    const kite::Size size = found->getContentSize();
    const kite::Vec2 centre = found->convertToWorldSpace({size.width / 2, size.height / 2});
    kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
    events.touchBegan(7, centre);
    events.touchEnded(7, centre);
}

// What closes the quit panel without a touch: the keys and pad buttons a player presses, in
// order, through the dispatcher (as SDL's events arrive).
struct PanelInput {
    std::vector<kite::KeyCode> keys;
    std::vector<kite::PadButton> pad;
};

void press(const PanelInput& input) {
    kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
    for (kite::KeyCode key : input.keys) {
        events.keyPressed(key);
        events.keyReleased(key);
    }
    for (kite::PadButton button : input.pad) {
        events.padButtonPressed(button);
        events.padButtonReleased(button);
    }
}

// Unanswered, the question opens the quit panel on top of everything; it takes every touch
// (the menu's play button under it does nothing) until yes, no or the back key closes it. The
// back key is Escape too, and the panel's buttons can be worked with the keyboard's or the pad's
// focus (the first press only shows the focus; the second reaches the button on that side).
TEST_F(DesktopHostTest, TheQuitPanelWaitsForYesNoOrTheBackKey) {
    using kite::KeyCode;
    using kite::PadButton;
    struct Case {
        const char* how;
        bool quits;
        PanelInput input;
    } cases[] = {
        {QuitPanel::kNoName, false, {}},
        {"back key", false, {}},
        {"Android back key", false, {{KeyCode::Back}, {}}},
        {"Escape", false, {{KeyCode::Escape}, {}}},
        {"pad B", false, {{}, {PadButton::B}}},
        {"arrows to no, Enter", false, {{KeyCode::Right, KeyCode::Right, KeyCode::Enter}, {}}},
        {"cross to no, A", false, {{}, {PadButton::DPadRight, PadButton::DPadRight, PadButton::A}}},
        {QuitPanel::kYesName, true, {}},  // quitting last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        kite::Director* director = kite::Director::getInstance();
        logs.clear();
        desktop().setIsShowExitDialog();
        step(20);  // the panel has popped up
        kite::Node* panel = scene->getChildByName(QuitPanel::kName);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(scene->sortedChildren().back(), panel);
        EXPECT_FALSE(director->isEndRequested());

        // The play button of the menu lies under the panel.
        kite::EventDispatcher& events = director->getEventDispatcher();
        events.touchBegan(3, {512, 215});
        events.touchEnded(3, {512, 215});
        step(1);
        EXPECT_EQ(host.entries, 0);
        EXPECT_EQ(childNames(), (std::vector<std::string>{"MainLayer", QuitPanel::kName}));

        if (std::string(c.how) == "back key") {
            desktop().setIsShowExitDialog();
        } else if (!c.input.keys.empty() || !c.input.pad.empty()) {
            // The menu's back key asks the host in use: the desktop's here.
            Host* before = Host::install(&desktop());
            press(c.input);
            step(1);
            Host::install(before);
        } else {
            ASSERT_NO_FATAL_FAILURE(tapPanelNode(panel, c.how));
        }
        step(1);
        EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
        EXPECT_EQ(director->isEndRequested(), c.quits);
        EXPECT_EQ(countLogs(std::string("host: exit dialog answered: ") + (c.quits ? "quit" : "stay")), 1);
    }
}

// A page's quit button asks first, as the back key does; a desktop window's ends at once.
TEST_F(DesktopHostTest, TheMenusQuitButtonAsksFirstOnlyWhereTheHostIsToldTo) {
    kite::Director* director = kite::Director::getInstance();
    auto* menu = dynamic_cast<MainLayer*>(scene->getChildByName("MainLayer"));
    ASSERT_NE(menu, nullptr);
    kite::Node* quit = findNode(menu, "btn_main_close");
    ASSERT_NE(quit, nullptr);
    Host* before = Host::install(&desktop());
    desktop().setAskBeforeQuit(true);
    menu->dealButtonClick(quit);
    step(20);
    kite::Node* panel = scene->getChildByName(QuitPanel::kName);
    EXPECT_FALSE(director->isEndRequested());
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(tapPanelNode(panel, QuitPanel::kNoName));
    step(1);
    EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
    EXPECT_FALSE(director->isEndRequested());

    desktop().setAskBeforeQuit(false);
    menu->dealButtonClick(quit);
    Host::install(before);
    EXPECT_TRUE(director->isEndRequested());
    EXPECT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
}

TEST_F(DesktopHostTest, TipsNoticeShowsOnTopAndFadesAway) {
    EXPECT_TRUE(desktop().showTipsDialog());
    EXPECT_TRUE(desktop().showTipsDialog());  // a second one replaces the first
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    kite::Node* tips = scene->getChildByName(DesktopHost::kTipsName);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(scene->sortedChildren().back(), tips);
    stepSeconds(1.4f);
    EXPECT_EQ(tips->getOpacity(), 255);
    stepSeconds(0.35f);
    EXPECT_LT(tips->getOpacity(), 255);
    stepSeconds(0.3f);
    EXPECT_EQ(scene->getChildByName(DesktopHost::kTipsName), nullptr);
    EXPECT_TRUE(logged("tips: the ball left the arena"));
    EXPECT_TRUE(desktop().showAd());
}

// The ball leaves the arena and dies at once: the notice must leave the end panel readable, its
// GAME OVER banner included, through the whole of the panel's opening.
TEST_F(DesktopHostTest, TheOutOfArenaNoticeKeepsClearOfTheEndPanel) {
    SceneManager::getInstance()->addLayer(GameLayer::createLayer());
    auto* game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
    ASSERT_NE(game, nullptr);
    step(1);
    EXPECT_TRUE(desktop().showTipsDialog());
    game->gameOver(false);
    kite::Node* end = findNode(game, "img_end");
    kite::Node* banner = findNode(game, "img_title");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(banner, nullptr);
    auto text = [](const kite::Rect& r) {
        return std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + " " + std::to_string(r.size.width) +
               "x" + std::to_string(r.size.height);
    };
    for (int frame = 0; frame < 60; ++frame) {
        step(1);
        kite::Node* tips = scene->getChildByName(DesktopHost::kTipsName);
        ASSERT_NE(tips, nullptr) << "frame " << frame;
        const kite::Rect notice = screenRect(tips);
        for (kite::Node* part : {end, banner}) {
            EXPECT_FALSE(notice.intersects(screenRect(part)))
                << "frame " << frame << ": notice " << text(notice) << ", " << part->getName() << " "
                << text(screenRect(part));
        }
        // Still on the screen.
        EXPECT_TRUE(kite::Rect(0, 0, 1024, 576).contains(notice.origin));
        EXPECT_TRUE(kite::Rect(0, 0, 1024, 576).contains({notice.maxX(), notice.maxY()}));
    }
}

class HostEventsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        GameLayer::stockChanged = false;
        SceneManager::getInstance()->addLayer(GameLayer::createLayer());
        game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
        ASSERT_NE(game, nullptr);
        step(1);
    }
    void TearDown() override {
        GameLayer::stockChanged = false;
        ShellTest::TearDown();
    }
    bool snakesMove(bool expected) const {
        const auto& balls = game->getWorld().balls();
        if (balls.empty()) return false;
        for (const sim::Ball& b : balls)
            if (b.canMove != expected) return false;
        return true;
    }
    GameLayer* game = nullptr;
};

TEST_F(HostEventsTest, PauseAndResumeFromAnotherThreadRunOnTheNextFrame) {
    ASSERT_TRUE(snakesMove(true));
    std::thread([] { hostPause(); }).join();
    EXPECT_TRUE(snakesMove(true));  // only posted
    step(1);
    EXPECT_TRUE(snakesMove(false));
    std::thread([] { hostResume(); }).join();
    step(1);
    EXPECT_TRUE(snakesMove(true));
    // The match re-read its item stock in that frame and cleared the flag again.
    EXPECT_FALSE(GameLayer::stockChanged);
}

TEST_F(HostEventsTest, ResumeKeepsAMatchPausedByItsPanelStopped) {
    game->gamePause(true);
    hostPause();
    hostResume();
    kite::Director::getInstance()->getMainThreadQueue().runPending();
    EXPECT_TRUE(snakesMove(false));
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(GameLayer::stockChanged);
    game->gamePause(false);  // the panel's continue button releases them
    EXPECT_TRUE(snakesMove(true));
}

} // namespace
