// Keyboard, mouse and game controllers through SDL's event queue into the dispatcher, and the
// dispatcher's pointer, pad and touch-takeover events.
#include <string>
#include <vector>
#include "core_fixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/InputNames.h"
#include "support/SdlDevices.h"

namespace kite::test {
namespace {

// Puts one listener of each kind on a single node. Keys, pad buttons and touches share the
// journal, so their relative order can be checked; positions and stick values are kept as numbers
// for comparison within a tolerance.
class InputTest : public CoreTest {
protected:
    void SetUp() override {
        // Must run first: addNode() needs the scene that the base class creates.
        CoreTest::SetUp();
        Node* owner = addNode();
        auto* keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k) { journal.push_back(std::string("down ") + keyName(k)); };
        keys->onKeyReleased = [this](KeyCode k) { journal.push_back(std::string("up ") + keyName(k)); };
        auto* mouse = MouseListener::create();
        mouse->onMouseMoved = [this](Vec2 at) { pointer.push_back(at); };
        mouse->onMouseScrolled = [this](Vec2 at, Vec2 amount) { wheel.push_back({at, amount}); };
        auto* pad = PadListener::create();
        pad->onButtonPressed = [this](PadButton b) { journal.push_back(std::string("pad down ") + padButtonName(b)); };
        pad->onButtonReleased = [this](PadButton b) { journal.push_back(std::string("pad up ") + padButtonName(b)); };
        pad->onStickMoved = [this](Vec2 s) { sticks.push_back(s); };
        auto* touches = TouchListener::create();
        touches->onBegan = [this](const Touch&) {
            journal.push_back("touch");
            return true;
        };
        // The list type is spelled out because the four pointers have different types, and a plain
        // braced list could not deduce their common base.
        for (EventListener* l : std::initializer_list<EventListener*>{keys, mouse, pad, touches})
            events().addEventListenerWithSceneGraphPriority(l, owner);
    }
    EventDispatcher& events() { return director().getEventDispatcher(); }

    std::vector<std::string> journal;
    std::vector<Vec2> pointer, sticks;
    std::vector<std::pair<Vec2, Vec2>> wheel;
};

// Compares each axis on its own, so with a tolerance of 1 the point (300.5, 199.5) matches (300,
// 200). Values that travel through SDL may come back slightly off: a stick axis, for one, is
// carried as a 16-bit integer.
bool near(Vec2 a, Vec2 b, float tolerance = 0.01f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// Takes each name in a full circle: name to key code, through SDL's queue to the listener, and
// back to a name. A key mapped wrongly in either direction breaks the comparison.
TEST_F(InputTest, EveryNamedKeyArrivesAsItselfThroughSdlsQueue) {
    kitetest::SdlDevices sdl;
    for (const std::string& name : keyNames()) {
        journal.clear();
        const std::optional<KeyCode> key = keyCodeFromName(name);
        // Stops the test here on an unknown name, since the next line dereferences the optional.
        ASSERT_TRUE(key) << name;
        sdl.tapKey(*key);
        EXPECT_EQ(journal, (std::vector<std::string>{"down " + name, "up " + name})) << name;
    }
    // The phone's back key stays apart from Escape, and both count as the back key.
    journal.clear();
    sdl.tapKey(KeyCode::Back);
    EXPECT_EQ(journal, (std::vector<std::string>{"down back", "up back"}));
    EXPECT_TRUE(isBackKey(KeyCode::Back));
    EXPECT_TRUE(isBackKey(KeyCode::Escape));
    EXPECT_FALSE(isBackKey(KeyCode::P));
    EXPECT_FALSE(keyCodeFromName("ctrl"));
}

TEST_F(InputTest, ThePointerAndTheWheelGoToMouseListenersWithoutTouching) {
    kitetest::SdlDevices sdl;
    sdl.pointer({300.f, 200.f});
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_TRUE(near(pointer[0], {300.f, 200.f}, 1.f)) << pointer[0].x << "," << pointer[0].y;
    sdl.wheel({0.f, 2.f});
    ASSERT_EQ(wheel.size(), 1u);
    // The wheel event is expected to carry the position the pointer was last moved to, although
    // the call passes only the scroll amount.
    EXPECT_TRUE(near(wheel[0].first, {300.f, 200.f}, 1.f));
    EXPECT_EQ(wheel[0].second, Vec2(0.f, 2.f));
    // No button was held: nothing touched.
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, AVirtualPadIsHotPluggedAndLetsGoOfWhatItHeldWhenUnplugged) {
    kitetest::SdlDevices sdl;
    ASSERT_TRUE(sdl.devices().plugPad());
    sdl.pump();
    EXPECT_EQ(sdl.input().padCount(), 1u);
    sdl.stick({0.5f, -0.5f});
    ASSERT_FALSE(sticks.empty());
    EXPECT_TRUE(near(sticks.back(), {0.5f, -0.5f}));
    sdl.padButton(PadButton::A, true);
    sdl.padButton(PadButton::LeftShoulder, true);
    sdl.padButton(PadButton::LeftShoulder, false);
    // The left shoulder is pressed and released while A stays down, so A is the one button still
    // held when the pad is unplugged.
    EXPECT_EQ(journal, (std::vector<std::string>{"pad down a", "pad down lb", "pad up lb"}));

    journal.clear();
    ASSERT_TRUE(sdl.devices().unplugPad());
    sdl.pump();
    EXPECT_EQ(sdl.input().padCount(), 0u);
    // Unplugging must release A, but not repeat the release of the left shoulder, and must bring
    // the stick back to exactly zero. Otherwise the game would go on seeing a held button and a
    // leaning stick.
    EXPECT_EQ(journal, (std::vector<std::string>{"pad up a"}));
    EXPECT_EQ(sticks.back(), Vec2());

    // Plugged in again with the stick already leaning: the lean counts at once.
    sticks.clear();
    ASSERT_TRUE(sdl.devices().plugPad());
    // Set before the pump, so the pad is already leaning when its arrival is handled.
    ASSERT_TRUE(sdl.devices().padStick({-1.f, 0.f}));
    sdl.pump();
    ASSERT_FALSE(sticks.empty());
    EXPECT_TRUE(near(sticks.back(), {-1.f, 0.f}));
}

TEST_F(InputTest, ATouchTakenOverEndsAsCancelledForTheOtherClaimers) {
    std::vector<std::string> phases;
    // Each call adds its own node, so the later "scroll" lies above "button" and is asked first.
    // Neither swallows, so both claim the touch. The name is captured by value because the
    // parameter is gone once the lambda returns.
    auto claimer = [&](const std::string& name) {
        auto* l = TouchListener::create();
        l->onBegan = [](const Touch&) { return true; };
        l->onMoved = [&phases, name](const Touch&) { phases.push_back(name + " moved"); };
        l->onEnded = [&phases, name](const Touch&) { phases.push_back(name + " ended"); };
        l->onCancelled = [&phases, name](const Touch&) { phases.push_back(name + " cancelled"); };
        events().addEventListenerWithSceneGraphPriority(l, addNode());
        return l;
    };
    claimer("button");
    TouchListener* scroll = claimer("scroll");
    events().touchBegan(3, {10.f, 10.f});
    // Button hears one cancel and then nothing more, while scroll, passed as the one to keep, gets
    // the move and the end. The fixture's own touch listener claims touch 3 as well, but it writes
    // to the journal and so stays out of phases.
    events().cancelTouchForOthers(3, scroll);
    events().touchMoved(3, {40.f, 10.f});
    events().touchEnded(3, {40.f, 10.f});
    EXPECT_EQ(phases, (std::vector<std::string>{"button cancelled", "scroll moved", "scroll ended"}));
    // An unknown touch id changes nothing.
    events().cancelTouchForOthers(99, scroll);
}

} // namespace
} // namespace kite::test
