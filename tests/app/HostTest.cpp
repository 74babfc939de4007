#include <thread>
#include "app/AppFixture.h"
#include "host/DesktopHost.h"
#include "host/HostEvents.h"
#include "match/GameLayer.h"
#include "world/SnakeSprite.h"
#include "world/SpriteManager.h"

namespace {

class DesktopHostTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DesktopHost::instance().clearExitAnswers();
    }
    void TearDown() override {
        DesktopHost::instance().clearExitAnswers();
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

TEST_F(DesktopHostTest, HeadlessExitQuestionIsAnsweredFromTheQueueOnTheNextFrame) {
    kite::Director* director = kite::Director::getInstance();
    desktop().setIsShowExitDialog();  // nothing queued: stay
    step(1);
    EXPECT_FALSE(director->isEndRequested());
    desktop().queueExitAnswer(false);
    desktop().queueExitAnswer(true);
    desktop().setIsShowExitDialog();
    step(1);
    EXPECT_FALSE(director->isEndRequested());
    desktop().setIsShowExitDialog();
    EXPECT_FALSE(director->isEndRequested());  // never answered inside the caller
    step(1);
    EXPECT_TRUE(director->isEndRequested());
    EXPECT_EQ(desktop().pendingExitAnswers(), 0u);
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

class HostEventsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        GameLayer::isUpdateNum = false;
        SceneManager::getInstance()->addLayer(GameLayer::createLayer());
        game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
        ASSERT_NE(game, nullptr);
        step(1);
    }
    void TearDown() override {
        GameLayer::isUpdateNum = false;
        ShellTest::TearDown();
    }
    static bool snakesMove(bool expected) {
        const auto& snakes = SpriteManager::getInstance()->getSnakeSprites();
        if (snakes.empty()) return false;
        for (const auto& s : snakes)
            if (s && s->getIsCanMove() != expected) return false;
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
    EXPECT_FALSE(GameLayer::isUpdateNum);
}

TEST_F(HostEventsTest, ResumeKeepsAMatchPausedByItsPanelStopped) {
    game->gamePause(true);
    hostPause();
    hostResume();
    kite::Director::getInstance()->getMainThreadQueue().runPending();
    EXPECT_TRUE(snakesMove(false));
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(GameLayer::isUpdateNum);
    game->gamePause(false);  // the panel's continue button releases them
    EXPECT_TRUE(snakesMove(true));
}

} // namespace
