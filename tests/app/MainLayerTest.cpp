/*
 * Works the main menu inside a running scene, either by calling its click handler or by sending
 * touches through the dispatcher. Results are read from node positions, the recorded audio calls,
 * the stored profile and the scene's list of children. Values that must exist before the menu is
 * built go in through prepareProfile, which the base fixture calls before it runs the scene. Tests
 * that start a match or add a new menu change the scene's layers, so nodes are looked up by name
 * at each use.
 */
#include <string>
#include <vector>
#include "app/AppFixture.h"
#include "screen/UIUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "match/GameLayer.h"
#include "profile/DataManager.h"

namespace {

class MainMenuTest : public ShellTest {
protected:
    // Null while the scene has no menu, as after a match has started; the helpers below are meant
    // for when the menu is up.
    MainLayer* menu() const { return dynamic_cast<MainLayer*>(scene->getChildByName("MainLayer")); }
    kite::Node* find(const std::string& name) const { return UIUtils::seekNodeByName(menu(), name); }
    // Goes straight to the handler, so the dispatcher's hit test plays no part and the button need
    // not be reachable by a finger. A failed assertion leaves this helper but not the calling
    // test.
    void click(const std::string& name) {
        kite::Node* button = find(name);
        ASSERT_NE(dynamic_cast<kite::ui::Button*>(button), nullptr) << name;
        menu()->dealButtonClick(button);
    }
    // A finger on the button's centre, through the engine's input path.
    void tap(const std::string& name) {
        kite::Node* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        const kite::Size size = button->getContentSize();
        // Converting the local centre to world space takes the position and scale of the button's
        // parents into account.
        const kite::Vec2 at = button->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
        kite::EventDispatcher& input = kite::Director::getInstance()->getEventDispatcher();
        // Both events carry the same touch id, which makes them one finger going down and up.
        input.touchBegan(1, at);
        input.touchEnded(1, at);
    }
    // The mark's x inside its parent: 301 stands for on, 404 for off.
    float markX(const char* name) const { return find(name)->getPositionX(); }
    // Compares whole strings and counts from the start of the recording, so a test interested in
    // one press must compare with an earlier count.
    size_t count(const std::string& call) const {
        size_t n = 0;
        for (const std::string& c : audio->calls()) n += c == call;
        return n;
    }
    // The part of the names image being shown; its y tells which name it is, in rows 25 high.
    kite::Rect nameRect() const { return dynamic_cast<kite::Sprite*>(find("img_name"))->getTextureRect(); }
};

TEST_F(MainMenuTest, FreshProfileShowsNameOneMarksOnAndStartsTheMusic) {
    ASSERT_NE(menu(), nullptr);
    EXPECT_FLOAT_EQ(markX("img_music_selected"), 301.f);
    EXPECT_FLOAT_EQ(markX("img_effect_selected"), 301.f);
    EXPECT_EQ(nameRect(), kite::Rect(0.f, 0.f, 230.f, 25.f));
    // The music starts while the scene is being set up, which the fixture does after it has begun
    // recording audio.
    EXPECT_EQ(count("music play bg_cover.mp3 loop"), 1u);
    EXPECT_FALSE(find("panel_set")->isVisible());
}

// Both settings are stored as off before the menu reads them, so the marks start on the other
// side.
class MusicOffMenuTest : public MainMenuTest {
    void prepareProfile(kite::KeyValueStore& store) override {
        store.setBool("isMusic", false);
        store.setBool("isAudio", false);
    }
};

TEST_F(MusicOffMenuTest, MarksStartOffAndTheSwitchMovesOnlyOnce) {
    EXPECT_FLOAT_EQ(markX("img_music_selected"), 404.f);
    EXPECT_FLOAT_EQ(markX("img_effect_selected"), 404.f);
    EXPECT_EQ(count("music play bg_cover.mp3 loop"), 0u);

    click("btn_music_open");
    // The second press finds the music already on and must not start it again: the count below
    // stays at 1.
    click("btn_music_open");
    EXPECT_FLOAT_EQ(markX("img_music_selected"), 301.f);
    EXPECT_EQ(count("music play bg_cover.mp3 loop"), 1u);
    EXPECT_TRUE(DataManager::getInstance()->getIsMusic());
    // The fallback is false, so a key that was never stored fails the check as well.
    EXPECT_TRUE(kite::KeyValueStore::instance().getBool("isMusic", false));

    click("btn_music_close");
    EXPECT_FLOAT_EQ(markX("img_music_selected"), 404.f);
    EXPECT_EQ(count("music pause"), 1u);
    click("btn_music_open");  // resumed where it stopped, not restarted
    EXPECT_EQ(count("music resume"), 1u);
    EXPECT_EQ(count("music play bg_cover.mp3 loop"), 1u);

    click("btn_effect_open");
    EXPECT_FLOAT_EQ(markX("img_effect_selected"), 301.f);
    EXPECT_TRUE(DataManager::getInstance()->getIsAudio());
    const size_t clicksBefore = count("effect ef_button0.mp3");
    click("btn_effect_close");  // the click sound still plays: effects were on when pressed
    EXPECT_EQ(count("effect ef_button0.mp3"), clicksBefore + 1);
    // Effects are off by now, so this press is silent and the count does not rise again.
    click("btn_effect_close");
    EXPECT_EQ(count("effect ef_button0.mp3"), clicksBefore + 1);
    EXPECT_FLOAT_EQ(markX("img_effect_selected"), 404.f);
}

// The 40 names form a ring starting at 1. Press 1 gives name 2 at y 25, press 39 gives name 40 at
// y 975, and press 40 wraps to name 1 at y 0.
TEST_F(MainMenuTest, ChangeStepsThroughEveryNameAndStoresEachPress) {
    for (int press = 1; press <= 40; ++press) {
        click("btn_change");
        const int expected = press == 40 ? 1 : press + 1;
        EXPECT_EQ(nameRect(), kite::Rect(0.f, static_cast<float>(expected - 1) * 25.f, 230.f, 25.f)) << press;
        // The fallback of -1 is no valid name, so a missing key cannot pass.
        EXPECT_EQ(kite::KeyValueStore::instance().getInt("nameIndex", -1), expected);
    }
}

TEST_F(MainMenuTest, SettingsPanelReopensInTheMiddle) {
    tap("btn_set");
    // Long enough for the opening to finish, so the scale can be compared with exactly 1.
    stepSeconds(0.4f);
    kite::Node* body = find("img_set");
    EXPECT_TRUE(find("panel_set")->isVisible());
    EXPECT_FLOAT_EQ(body->getScale(), 1.f);
    click("btn_set_close");
    stepSeconds(0.25f);
    EXPECT_FALSE(find("panel_set")->isVisible());
    stepSeconds(0.1f);
    // Once closed, the body must be back at 288, half of the 576 screen height, or the next
    // opening would show it off centre.
    EXPECT_FLOAT_EQ(body->getPositionY(), 288.f);
    tap("btn_set");
    stepSeconds(0.4f);
    EXPECT_TRUE(find("panel_set")->isVisible());
    EXPECT_FLOAT_EQ(body->getPositionY(), 288.f);
}

// No answer leaves the menu alone, 1 puts the help over it, and 0 replaces it with the match.
TEST_F(MainMenuTest, StartFlowFollowsTheHostsAnswer) {
    struct Case { std::optional<int> answer; std::vector<std::string> children; bool ifHelp; };
    const Case cases[] = {
        {std::nullopt, {"MainLayer"}, false},
        {1, {"MainLayer", "HelpLayer"}, true},
        {0, {"GameLayer"}, false},
    };
    for (const Case& c : cases) {
        host.entryAnswer = c.answer;
        // A static flag, which would otherwise carry over from the case before.
        MainLayer::ifHelp = false;
        // Gives each case a menu of its own. It takes the old one's place, as the second case's
        // list with a single MainLayer shows.
        SceneManager::getInstance()->addLayer(MainLayer::createLayer());
        const int adsBefore = host.ads;
        tap("btn_start");
        step(1);
        EXPECT_EQ(childNames(), c.children);
        EXPECT_EQ(MainLayer::ifHelp, c.ifHelp);
        EXPECT_EQ(host.ads, adsBefore + 1);  // asked even when no match starts
    }
}

TEST_F(MainMenuTest, TheModeSwitchBesidePlayPicksTheModeAndTheProfileKeepsIt) {
    ASSERT_NE(dynamic_cast<kite::ui::Button*>(find("btn_mode")), nullptr);
    EXPECT_EQ(DataManager::getInstance()->getGameMode(), 0) << "a profile that never chose plays Classic";
    tap("btn_mode");
    EXPECT_EQ(DataManager::getInstance()->getGameMode(), 1);
    const auto& stored = kite::KeyValueStore::instance().values();
    ASSERT_TRUE(stored.count("gameMode"));
    // std::get throws if the value was stored as another type, so this checks the type along with
    // the number.
    EXPECT_EQ(std::get<int32_t>(stored.at("gameMode")), 1);

    host.entryAnswer = 0;
    tap("btn_start");
    step(1);
    auto* game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->getWorld().isChallenge());

    // Going back to the menu ends the use of the old game pointer, which is why it is fetched
    // again after the second start.
    SceneManager::getInstance()->addLayer(MainLayer::createLayer());
    step(1);
    tap("btn_mode");
    EXPECT_EQ(DataManager::getInstance()->getGameMode(), 0);
    tap("btn_start");
    step(1);
    game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->getWorld().isChallenge());
}

// The pair holds the stored mode first and the mode expected from it second.
class StoredModeMenuTest : public MainMenuTest, public ::testing::WithParamInterface<std::pair<int, int>> {
    void prepareProfile(kite::KeyValueStore& store) override { store.setInt("gameMode", GetParam().first); }
};

TEST_P(StoredModeMenuTest, AStoredModeIsReadAndABadOneMeansClassic) {
    EXPECT_EQ(DataManager::getInstance()->getGameMode(), GetParam().second);
}

// Modes 0 and 1 are kept as stored; 7 and -1 lie outside that range and are read as 0.
INSTANTIATE_TEST_SUITE_P(Modes, StoredModeMenuTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 1}, std::pair{7, 0}, std::pair{-1, 0}));

TEST_F(MainMenuTest, BackKeyAsksTheHostAndQuitEndsTheEngine) {
    kite::EventDispatcher& input = kite::Director::getInstance()->getEventDispatcher();
    // Only the release is sent, which is the event the menu answers; Enter shows that other keys
    // do not raise the question.
    input.keyReleased(kite::KeyCode::Enter);
    EXPECT_EQ(host.exitDialogs, 0);
    input.keyReleased(kite::KeyCode::Back);
    EXPECT_EQ(host.exitDialogs, 1);
    // Asking does not quit by itself: the ending is left to the host's answer, while the close
    // button below ends at once with this host.
    EXPECT_FALSE(kite::Director::getInstance()->isEndRequested());
    tap("btn_main_close");
    EXPECT_TRUE(kite::Director::getInstance()->isEndRequested());
}

TEST_F(MainMenuTest, DialogButtonsOpenTheirPanels) {
    const std::pair<const char*, const char*> cases[] = {
        {"btn_help", "HelpLayer"}, {"btn_statistics", "InfoLayer"}, {"btn_shop", "ShopLayer"}};
    for (const auto& [button, layer] : cases) {
        click(button);
        EXPECT_NE(scene->getChildByName(layer), nullptr) << button;
        // Removed before the next turn, so each panel opens over the menu alone and the final list
        // shows that nothing stayed behind.
        SceneManager::getInstance()->removeLayerByName(layer);
    }
    EXPECT_EQ(childNames(), std::vector<std::string>{"MainLayer"});
}

} // namespace
