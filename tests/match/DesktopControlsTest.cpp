// The match's keyboard, game-controller and pointer controls, driven through SDL's event queue
// as real devices are.
#include "MatchFixture.h"

#include <cmath>
#include <numbers>

#include "match/DesktopControls.h"
#include "engine/input/InputNames.h"
#include "support/CaseName.h"
#include "support/SdlDevices.h"

using namespace matchtest;
using kite::KeyCode;
using kite::PadButton;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class DesktopTest : public MatchTest {
protected:
    void SetUp() override {
        captureLog(gametest::messageOnly);
        MatchTest::SetUp();
    }
    void TearDown() override {
        DesktopControls::setFollowPointer(false);
        MatchTest::TearDown();
    }
    kite::ui::Button* hud(const std::string& name) { return find<kite::ui::Button>(name); }
    kitetest::SdlDevices sdl;
};

struct SteerCase {
    std::vector<KeyCode> held;
    float heading;   // the player's target heading while they are held
};

class KeySteerTest : public DesktopTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(KeySteerTest, HeldKeysSteerAsTheStickAtItsRim) {
    releaseButton("btn_spitbody");   // a split-off snake is steered too
    step();
    ASSERT_EQ(splits().size(), 1u);
    player->setTargetDirection(1.f);
    for (KeyCode k : GetParam().held) sdl.key(k, true);
    step();
    EXPECT_NEAR(player->getTargetDirection(), GetParam().heading, 1e-5f);
    EXPECT_NEAR(splits()[0]->getTargetDirection(), GetParam().heading, 1e-5f);
    // The stick is pushed to its rim but stays out of sight.
    JoyStick* stick = game->getJoyStick();
    EXPECT_FALSE(stick->isShown());
    EXPECT_NEAR(stick->getCurrentPoint().distance(stick->getCenterPoint()), stick->getRadius(), 1e-3f);

    // Let go: the snakes keep the last heading.
    for (KeyCode k : GetParam().held) sdl.key(k, false);
    player->setTargetDirection(2.f);
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), 2.f);
}

INSTANTIATE_TEST_SUITE_P(
    EightWays, KeySteerTest,
    ::testing::Values(SteerCase{{KeyCode::Right}, 0.f}, SteerCase{{KeyCode::W}, kPi / 2},
                      SteerCase{{KeyCode::Left}, kPi}, SteerCase{{KeyCode::S}, 3 * kPi / 2},
                      SteerCase{{KeyCode::Up, KeyCode::D}, kPi / 4}, SteerCase{{KeyCode::A, KeyCode::Up}, 3 * kPi / 4},
                      SteerCase{{KeyCode::Left, KeyCode::Down}, 5 * kPi / 4},
                      SteerCase{{KeyCode::Down, KeyCode::Right}, 7 * kPi / 4},
                      // An arrow and its letter together are still one way.
                      SteerCase{{KeyCode::Left, KeyCode::A, KeyCode::W}, 3 * kPi / 4}),
    [](const auto& info) {
        std::string name;
        for (KeyCode key : info.param.held) {
            if (!name.empty()) name += '_';
            name += kite::keyName(key);
        }
        return testnames::caseName(name);
    });

TEST_F(DesktopTest, OppositeKeysCancelOutAndTheLastKeyLeftSteers) {
    player->setTargetDirection(1.f);
    sdl.key(KeyCode::Left, true);
    sdl.key(KeyCode::Right, true);
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), 1.f);
    sdl.key(KeyCode::Left, false);
    step();
    EXPECT_NEAR(player->getTargetDirection(), 0.f, 1e-6f);
}

TEST_F(DesktopTest, AFingerOnTheStickGoesFirstAndAHeldKeyTakesOverAfterIt) {
    sdl.key(KeyCode::Up, true);
    events().touchBegan(1, {300.f, 300.f});
    events().touchMoved(1, {350.f, 300.f});
    step();
    EXPECT_NEAR(player->getTargetDirection(), 0.f, 1e-6f);
    events().touchEnded(1, {350.f, 300.f});
    step();
    EXPECT_NEAR(player->getTargetDirection(), kPi / 2, 1e-6f);
}

struct TapCase {
    KeyCode key;
    PadButton pad;
    const char* button;
};

class TapTest : public DesktopTest, public ::testing::WithParamInterface<std::tuple<TapCase, bool>> {
protected:
    void press(bool down) {
        const auto& [c, withPad] = GetParam();
        if (withPad)
            sdl.padButton(c.pad, down);
        else
            sdl.key(c.key, down);
    }
};

// Each key and pad button presses its button as a finger does: shrunk and clicking while held,
// acting on the release, and not at all while the button is in use.
TEST_P(TapTest, KeyAndPadButtonTapTheirButtonThroughItsTouchPath) {
    const TapCase& c = std::get<0>(GetParam());
    kite::ui::Button* button = hud(c.button);
    ASSERT_NE(button, nullptr);
    player->setLength(20);
    world().stopBalls(true);   // the ball does not eat what it spits
    const int clicks = countAudio("effect ef_button0.mp3");
    press(true);
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_GT(countAudio("effect ef_button0.mp3"), clicks);
    press(false);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    step();

    const std::string name = c.button;
    if (name == "btn_release") {
        EXPECT_EQ(world().speedUpStepsLeft(), 5 * 60 - 1);
    } else if (name == "btn_addSpeed") {
        EXPECT_EQ(player->getLength(), 15);
    } else if (name == "btn_spitbody") {
        EXPECT_EQ(splits().size(), 1u);
    } else if (name == "btn_wudi") {
        EXPECT_EQ(world().shieldStepsLeft(), 60 * 60 - 1);
    } else if (name == "btn_chengzhang") {
        EXPECT_EQ(player->getGrowSpeed(), 5);
    }
    // Items in use are dimmed and out of reach of keys as of fingers; the spit buttons stay ready.
    const bool item = name == "btn_release" || name == "btn_wudi" || name == "btn_chengzhang";
    press(true);
    EXPECT_FLOAT_EQ(button->getScale(), item ? 1.f : 0.9f);
    press(false);
}

INSTANTIATE_TEST_SUITE_P(
    FiveButtons, TapTest,
    ::testing::Combine(::testing::Values(TapCase{KeyCode::Space, PadButton::A, "btn_release"},
                                         TapCase{KeyCode::E, PadButton::X, "btn_addSpeed"},
                                         TapCase{KeyCode::Q, PadButton::B, "btn_spitbody"},
                                         TapCase{KeyCode::F, PadButton::LeftShoulder, "btn_wudi"},
                                         TapCase{KeyCode::G, PadButton::RightShoulder, "btn_chengzhang"}),
                       ::testing::Bool()),
    [](const auto& info) {
        const TapCase& c = std::get<0>(info.param);
        std::string name = c.button;
        name += std::get<1>(info.param) ? "_ByPad_" : "_ByKey_";
        name += std::get<1>(info.param) ? kite::padButtonName(c.pad) : kite::keyName(c.key);
        return testnames::caseName(name);
    });

TEST_F(DesktopTest, TheBindingsUseNoSteeringKeyAndNoTwoButtonsShareOne) {
    for (size_t i = 0; i < DesktopControls::kBindings.size(); ++i) {
        const auto& b = DesktopControls::kBindings[i];
        for (KeyCode steer : {KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down, KeyCode::W, KeyCode::A,
                              KeyCode::S, KeyCode::D, KeyCode::P, KeyCode::Escape})
            EXPECT_NE(b.key, steer) << b.button;
        for (size_t j = i + 1; j < DesktopControls::kBindings.size(); ++j) {
            EXPECT_NE(b.key, DesktopControls::kBindings[j].key);
            EXPECT_NE(b.pad, DesktopControls::kBindings[j].pad);
        }
    }
}

TEST_F(DesktopTest, BehindThePausePanelTheKeysWorkNoButton) {
    sdl.tapKey(KeyCode::P);
    ASSERT_TRUE(game->getIsPause());
    sdl.tapKey(KeyCode::Space);
    sdl.tapKey(KeyCode::Q);
    EXPECT_EQ(game->getSpeedUpTime(), 0.f);
    EXPECT_TRUE(splits().empty());
}

struct PauseCase {
    std::function<void(kitetest::SdlDevices&)> open, close;
    const char* what;
};

TEST_F(DesktopTest, PEscapeAndStartOpenThePausePanelAndContinueFromIt) {
    const PauseCase cases[] = {
        {[](auto& s) { s.tapKey(KeyCode::P); }, [](auto& s) { s.tapKey(KeyCode::P); }, "P"},
        {[](auto& s) { s.tapKey(KeyCode::Escape); }, [](auto& s) { s.tapKey(KeyCode::Escape); }, "Escape"},
        {[](auto& s) { s.tapPad(PadButton::Start); }, [](auto& s) { s.tapPad(PadButton::Start); }, "Start"},
        {[](auto& s) { s.tapKey(KeyCode::P); }, [](auto& s) { s.tapKey(KeyCode::Escape); }, "P then Escape"},
    };
    for (const PauseCase& c : cases) {
        c.open(sdl);
        step(kFrame, 20);
        EXPECT_TRUE(game->getIsPause()) << c.what;
        EXPECT_TRUE(allSnakesStopped()) << c.what;
        c.close(sdl);
        step(kFrame, 20);
        EXPECT_FALSE(game->getIsPause()) << c.what;
        EXPECT_TRUE(allSnakesFree()) << c.what;
    }
    // The phone's back key keeps its way: it opens the panel, and does nothing on it.
    sdl.tapKey(KeyCode::Back);
    EXPECT_TRUE(game->getIsPause());
    sdl.tapKey(KeyCode::Back);
    EXPECT_TRUE(game->getIsPause());
}

TEST_F(DesktopTest, PausingAgainWhileThePanelStillClosesLeavesItOpen) {
    kite::Node* panel = find("panel_pause");
    ASSERT_NE(panel, nullptr);
    sdl.tapKey(KeyCode::P);
    step(kFrame, 20);
    sdl.tapKey(KeyCode::P);   // continue: the panel shrinks away over 0.2 s...
    step();
    sdl.tapKey(KeyCode::P);   // ...and is opened again before it is gone
    step(kFrame, 30);
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FLOAT_EQ(find("img_pause")->getScale(), 1.f);
    // So "continue" is still there to be pressed.
    sdl.tapKey(KeyCode::Escape);
    EXPECT_FALSE(game->getIsPause());
}

TEST_F(DesktopTest, OnceTheMatchIsOverPauseKeysDoNothing) {
    game->gameOver(true);
    sdl.tapKey(KeyCode::P);
    sdl.tapKey(KeyCode::Escape);
    sdl.tapPad(PadButton::Start);
    EXPECT_FALSE(game->getIsPause());
}

// A controller that goes away in play leaves a ball no one steers: the match waits on its pause
// panel. Paused or over, nothing changes.
TEST_F(DesktopTest, AControllerUnpluggedInPlayOpensThePausePanel) {
    ASSERT_TRUE(sdl.devices().plugPad());
    sdl.pump();
    sdl.stick({1.f, 0.f});
    step();
    ASSERT_FALSE(game->getIsPause());
    ASSERT_TRUE(sdl.devices().unplugPad());
    sdl.pump();
    step(kFrame, 20);
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(find("panel_pause")->isVisible());
    EXPECT_TRUE(allSnakesStopped());

    // Plugged in and out again while paused: still paused, one panel.
    ASSERT_TRUE(sdl.devices().plugPad());
    sdl.pump();
    ASSERT_TRUE(sdl.devices().unplugPad());
    sdl.pump();
    step(kFrame, 20);
    EXPECT_TRUE(game->getIsPause());
    sdl.tapKey(KeyCode::Escape);
    step(kFrame, 20);
    EXPECT_FALSE(game->getIsPause());

    game->gameOver(true);
    ASSERT_TRUE(sdl.devices().plugPad());
    sdl.pump();
    ASSERT_TRUE(sdl.devices().unplugPad());
    sdl.pump();
    EXPECT_FALSE(game->getIsPause());
}

struct StickCase {
    kite::Vec2 stick;
    std::optional<float> heading;   // nullopt: inside the dead zone, no steering
};

class PadSteerTest : public DesktopTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(PadSteerTest, TheLeftStickSteersWithItsRealAngleOutsideTheDeadZone) {
    player->setTargetDirection(1.f);
    sdl.stick(GetParam().stick);
    step();
    if (GetParam().heading)
        EXPECT_NEAR(player->getTargetDirection(), *GetParam().heading, 1e-3f);
    else
        EXPECT_FLOAT_EQ(player->getTargetDirection(), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Angles, PadSteerTest,
                         ::testing::Values(StickCase{{0.f, 1.f}, kPi / 2}, StickCase{{-1.f, 0.f}, kPi},
                                           StickCase{{0.5f, -0.3f}, 2 * kPi - std::atan2(0.3f, 0.5f)},
                                           StickCase{{0.3f, 0.1f}, std::atan2(0.1f, 0.3f)},
                                           StickCase{{0.15f, 0.15f}, std::nullopt},
                                           StickCase{{0.f, 0.f}, std::nullopt}),
                         [](const auto& info) {
                             std::string name = "StickX";
                             name += testnames::numberName(info.param.stick.x);
                             name += "_Y";
                             name += testnames::numberName(info.param.stick.y);
                             return name;
                         });

TEST_F(DesktopTest, WithFollowPointerTheBallHeadsForThePointerAndClicksLeaveTheStick) {
    // Off: the pointer does not steer.
    player->setTargetDirection(1.f);
    sdl.pointer({512.f, 500.f});
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), 1.f);

    DesktopControls::setFollowPointer(true);
    step();
    EXPECT_NEAR(player->getTargetDirection(), kPi / 2, 1e-5f);
    sdl.pointer({112.f, 288.f});
    step();
    EXPECT_NEAR(player->getTargetDirection(), kPi, 1e-5f);

    // A click on the arena does not take the stick (the mouse is touch 0)...
    events().touchBegan(0, {700.f, 300.f});
    step();
    EXPECT_FALSE(game->getJoyStick()->isShown());
    EXPECT_NEAR(player->getTargetDirection(), kPi, 1e-5f);
    events().touchEnded(0, {700.f, 300.f});
    // ...a finger still does, and goes first.
    events().touchBegan(1, {700.f, 300.f});
    events().touchMoved(1, {700.f, 250.f});
    step();
    EXPECT_NEAR(player->getTargetDirection(), 3 * kPi / 2, 1e-5f);
    events().touchEnded(1, {700.f, 250.f});
    // A click on a button works it.
    tapButton("btn_spitbody", 0);
    step();
    EXPECT_EQ(splits().size(), 1u);
}

} // namespace
