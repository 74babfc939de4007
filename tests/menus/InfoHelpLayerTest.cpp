/*
 * Opens the statistics and help panels over the main menu and checks what they show and how they
 * close. Panels are found by layer name and their parts by node name, and the profile is changed
 * through the shared DataManager before a panel is opened. Closing is animated, so the tests step
 * time in parts: first until the opening has settled, then into the slide or shrink, then past its
 * end. The help panel has a second way to close, chosen by the static MainLayer::ifHelp, which
 * replaces the menu with a match.
 */
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "profile/DataManager.h"
#include "menus/HelpLayer.h"
#include "menus/InfoLayer.h"
#include "menus/MenuFixture.h"

namespace {

class InfoHelpLayerTest : public MenuFixture {
protected:
    // The cast gives null both for an absent node and for one of another type. The marker text
    // then makes the comparison fail with the label's name in the message, where a null pointer
    // would crash the test.
    static std::string labelText(kite::Node* root, const char* name) {
        auto* label = dynamic_cast<kite::ui::TextAtlas*>(UIUtils::seekNodeByName(root, name));
        return label ? label->getString() : std::string("<missing ") + name + ">";
    }
    // The panel's counters and records, as shown.
    struct Records {
        // Values are given by position in braces, so the order of these fields matters to the
        // callers: {"1", "150", ...} means one play and 150 coins.
        const char* playCount;
        const char* coins;
        const char* bestScore;
        const char* totalKills;
        const char* bestKills;
        const char* bestRank;
    };
    static void expectRecords(kite::Node* info, const Records& want) {
        EXPECT_EQ(labelText(info, "atlasLabel_playTims"), want.playCount);
        EXPECT_EQ(labelText(info, "atlasLabel_coin"), want.coins);
        EXPECT_EQ(labelText(info, "atlasLabel_bestScore"), want.bestScore);
        EXPECT_EQ(labelText(info, "atlasLabel_totalKillNum"), want.totalKills);
        EXPECT_EQ(labelText(info, "atlasLabel_bestKillNum"), want.bestKills);
        EXPECT_EQ(labelText(info, "atlasLabel_bestRank"), want.bestRank);
    }
    static kite::ui::Button* closeButton(kite::Node* root) {
        return dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(root, "btn_close"));
    }
};

TEST_F(InfoHelpLayerTest, StatisticsShowTheProfileAsPlainNumbers) {
    struct Case {
        int survival;
        const char* minutes;
        const char* seconds;
    };
    // Minutes and seconds are split with no leading zero: 65 is 1 * 60 + 5, shown as "1" and "5".
    // 3599 is the last value before the minutes reach 60.
    const Case cases[] = {{0, "0", "0"}, {65, "1", "5"}, {600, "10", "0"}, {3599, "59", "59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("survival " + std::to_string(c.survival));
        // The zero case writes nothing, so it shows what a profile with no stored survival time
        // gives.
        if (c.survival) DataManager::getInstance()->setSurvivalTime(c.survival);
        InfoLayer* info = openDialog<InfoLayer>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getName(), "InfoLayer");
        EXPECT_EQ(labelText(info, "atlasLabel_time_min"), c.minutes);
        EXPECT_EQ(labelText(info, "atlasLabel_time_s"), c.seconds);
        // Survival time is the one value the loop changes, so the rest stay at a new profile's
        // values, with 200 coins and a best rank of 20.
        expectRecords(info, {"0", "200", "0", "0", "0", "20"});
        // The panel has to go before the next pass, which needs one built after its own survival
        // time is set.
        SceneManager::getInstance()->removeLayerByName("InfoLayer");
    }
}

TEST_F(InfoHelpLayerTest, StatisticsAreTakenWhenThePanelOpens) {
    DataManager* profile = DataManager::getInstance();
    profile->addPlay();
    // A new profile holds 200 coins, so the panel should show 150.
    profile->addCoins(-50);
    profile->setBestScore(12345);
    profile->addTotalKills(7);
    profile->setBestKillNum(4);
    profile->setBestRank(3);
    InfoLayer* info = openDialog<InfoLayer>();
    ASSERT_NE(info, nullptr);
    // This second play comes after the panel is built; the label must still read "1" two frames
    // later.
    profile->addPlay();
    step(2);
    expectRecords(info, {"1", "150", "12345", "7", "4", "3"});
}

TEST_F(InfoHelpLayerTest, StatisticsCloseSlidesDownThenRemovesThePanel) {
    InfoLayer* info = openDialog<InfoLayer>();
    ASSERT_NE(info, nullptr);
    // Lets the opening animation finish, so that the scale is 1 and openY is the resting height
    // the slide is measured from.
    stepSeconds(0.3f);
    kite::Node* body = UIUtils::seekNodeByName(info, "img_info");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->getScale(), 1.f);
    const float openY = body->getPositionY();

    tap(closeButton(info));
    EXPECT_EQ(clickSounds(), 1u);
    // Three frames in, the panel is still a layer but already lower; it is removed when the slide
    // ends, not at the tap.
    step(3);
    EXPECT_EQ(layer("InfoLayer"), info);
    EXPECT_LT(body->getPositionY(), openY);
    stepSeconds(0.15f);
    EXPECT_EQ(layer("InfoLayer"), nullptr);
    EXPECT_NE(layer("MainLayer"), nullptr);
}

TEST_F(InfoHelpLayerTest, HelpFromTheMenuShrinksAwayAndKeepsTheMenu) {
    HelpLayer* help = openDialog<HelpLayer>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getName(), "HelpLayer");
    stepSeconds(0.3f);
    kite::Node* picture = UIUtils::seekNodeByName(help, "img_bg");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.f);

    tap(closeButton(help));
    EXPECT_EQ(clickSounds(), 1u);
    // Back-in easing swells the picture first, then shrinks it.
    step(6);
    EXPECT_GT(picture->getScale(), 1.f);
    // Eleven frames after the tap the picture is well below full size, yet the layer remains until
    // the animation is over.
    step(5);
    EXPECT_EQ(layer("HelpLayer"), help);
    EXPECT_LT(picture->getScale(), 0.6f);
    stepSeconds(0.1f);
    EXPECT_EQ(layer("HelpLayer"), nullptr);
    EXPECT_NE(layer("MainLayer"), nullptr);
    // With ifHelp unset, closing the help must not start a match.
    EXPECT_EQ(layer("GameLayer"), nullptr);
}

// Mode 0 comes again after 1 to show that the picture is chosen at each opening and does not stick
// from the one before.
TEST_F(InfoHelpLayerTest, HelpDescribesTheRulesOfTheChosenMode) {
    const struct {
        int mode;
        const char* picture;
    } cases[] = {{0, "help_panel.png"}, {1, "help_panel_challenge.png"}, {0, "help_panel.png"}};
    for (const auto& c : cases) {
        DataManager::getInstance()->setGameMode(c.mode);
        HelpLayer* help = openDialog<HelpLayer>();
        ASSERT_NE(help, nullptr);
        auto* picture = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(help, "img_bg"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getTextureFile(), c.picture) << "mode " << c.mode;
        // The name alone could match with no image behind it, so the loaded texture is checked
        // too.
        ASSERT_NE(picture->getTexture(), nullptr) << c.picture << " is generated";
        SceneManager::getInstance()->removeLayerByName("HelpLayer");
        step(1);
    }
}

TEST_F(InfoHelpLayerTest, HelpOpenedByStartBeginsTheMatchOnceThenClosesNormally) {
    // Sets by hand the flag that makes the next close of the help start a match. It is static and
    // outlives the panel, so the close has to clear it, or a later help would start another match.
    MainLayer::ifHelp = true;
    HelpLayer* help = openDialog<HelpLayer>();
    ASSERT_NE(help, nullptr);
    stepSeconds(0.3f);
    tap(closeButton(help));
    // One frame is enough here: this close skips the shrinking, and the match takes the place of
    // both help and menu.
    step(1);
    EXPECT_FALSE(MainLayer::ifHelp);
    EXPECT_NE(layer("GameLayer"), nullptr);
    EXPECT_EQ(layer("HelpLayer"), nullptr);
    EXPECT_EQ(layer("MainLayer"), nullptr);
    EXPECT_EQ(layerCount("GameLayer"), 1u);

    // Back on a menu, the next help is an ordinary one.
    SceneManager::getInstance()->addLayer(MainLayer::createLayer());
    step(1);
    help = openDialog<HelpLayer>();
    ASSERT_NE(help, nullptr);
    stepSeconds(0.3f);
    tap(closeButton(help));
    stepSeconds(0.3f);
    EXPECT_EQ(layer("HelpLayer"), nullptr);
    EXPECT_NE(layer("MainLayer"), nullptr);
    EXPECT_EQ(layer("GameLayer"), nullptr);
}

} // namespace
