// The menus worked with a game controller alone, through SDL's event queue: the focus frame,
// A presses the focused button, B is the back key.
#include "match/GameLayer.h"
#include "menus/HelpLayer.h"
#include "menus/MenuFixture.h"
#include "support/SdlDevices.h"

using kite::PadButton;

namespace {

class PadMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        installHost();
        ASSERT_TRUE(sdl.devices().plugPad());
        sdl.pump();
    }
    std::string focused() {
        kite::ui::Widget* w = scene->getFocusNavigator().getFocused();
        return w ? w->getName() : "-";
    }
    kitetest::SdlDevices sdl;
};

TEST_F(PadMenuTest, ThePadAloneGetsFromTheMenuIntoAMatchAndThroughItsPausePanel) {
    // No frame until the pad is used; the first push shows it on the main action.
    EXPECT_EQ(focused(), "-");
    sdl.tapPad(PadButton::DPadDown);
    EXPECT_EQ(focused(), "btn_start");
    sdl.tapPad(PadButton::DPadDown);
    EXPECT_EQ(focused(), "btn_shop");
    sdl.stick({0.f, 1.f});   // the stick steps once per lean
    sdl.stick({0.f, 0.9f});
    sdl.stick({0.f, 0.f});
    EXPECT_EQ(focused(), "btn_start");

    // B on the menu is the back key: the host's quit question.
    sdl.tapPad(PadButton::B);
    EXPECT_EQ(host.exitDialogs, 1);

    host.entryAnswer = 0;
    sdl.tapPad(PadButton::A);
    step(1);
    auto* game = dynamic_cast<GameLayer*>(layer("GameLayer"));
    ASSERT_NE(game, nullptr);
    // In the match the pad steers and works the HUD; the frame is gone.
    EXPECT_EQ(focused(), "-");
    sdl.tapPad(PadButton::Start);
    step(15);
    ASSERT_TRUE(game->getIsPause());
    sdl.tapPad(PadButton::DPadUp);
    EXPECT_EQ(focused(), "btn_pause_continue");
    // A on "continue" resumes, without the speed-up A means during play.
    sdl.tapPad(PadButton::A);
    EXPECT_FALSE(game->getIsPause());
    EXPECT_EQ(game->getSpeedUpTime(), 0.f);
    EXPECT_EQ(focused(), "-");

    // B on the pause panel continues too, and does not split.
    sdl.tapPad(PadButton::Start);
    step(15);
    ASSERT_TRUE(game->getIsPause());
    sdl.tapPad(PadButton::B);
    EXPECT_FALSE(game->getIsPause());
    EXPECT_TRUE(game->getSplitCount() == 0);
}

TEST_F(PadMenuTest, AFingerPutsTheFrameAwayAndTheHelpKeyHintsAreForTheDesktop) {
    sdl.tapPad(PadButton::DPadLeft);
    EXPECT_NE(focused(), "-");
    tap(layer("MainLayer"));
    EXPECT_EQ(focused(), "-");

    for (bool desktop : {false, true}) {
        HelpLayer::setShowKeyHints(desktop);
        HelpLayer* help = openDialog<HelpLayer>();
        ASSERT_NE(help, nullptr);
        kite::Node* keys = UIUtils::seekNodeByName(help, "img_keys");
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->isVisible(), desktop);
        SceneManager::getInstance()->removeLayerByName("HelpLayer");
    }
    HelpLayer::setShowKeyHints(false);
}

} // namespace
