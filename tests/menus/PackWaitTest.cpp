// The menu while the pictures of the other screens are still on their way (a browser loads
// them behind the menu): their buttons show "Loading…" with how far it is, then open by
// themselves; the sounds still loading hold nothing back.
#include <algorithm>
#include "engine/io/Resources.h"
#include "menus/MenuFixture.h"
#include "screen/PackWait.h"

namespace {

// Tests derived from this start with two packs outstanding, the pictures and the sounds, and move
// them on by hand.
class PackWaitTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        installHost();
        packs().expect("pictures-2x", {"2x/image", "2x/skin"}, 1000);
        // No test here reports the sounds as arrived, so each opening below happens with them
        // outstanding.
        packs().expect("sounds", {"audio"}, 500);
    }
    void TearDown() override {
        // The pack list hangs on the Resources singleton, which outlives the test; an empty one
        // keeps these packs from the next test.
        packs() = kite::LatePacks();
        MenuFixture::TearDown();
    }
    static kite::LatePacks& packs() { return kite::Resources::instance().latePacks(); }
    PackWait* waiting() { return dynamic_cast<PackWait*>(layer("MainLayer")->getChildByName(PackWait::kName)); }
    // A lookup by name gives one node at most, so a doubled panel shows only by counting.
    size_t panels() {
        const auto& children = layer("MainLayer")->getChildren();
        return static_cast<size_t>(std::count_if(children.begin(), children.end(),
                                                 [](kite::Node* n) { return n->getName() == PackWait::kName; }));
    }
    void tapButton(const char* name) { tap(UIUtils::seekNodeByName(layer("MainLayer"), name)); }
};

TEST_F(PackWaitTest, PlayWaitsForThePicturesShowingHowFarTheyAreThenStartsTheMatch) {
    tapButton("btn_start");
    step(5);
    EXPECT_EQ(layer("GameLayer"), nullptr);
    ASSERT_NE(waiting(), nullptr);
    EXPECT_FLOAT_EQ(waiting()->shown(), 0.f);
    packs().progress("pictures-2x", 600);
    step(1);
    // 600 of the pictures' 1000; counting the 500 of the sounds as well would give 0.4.
    EXPECT_FLOAT_EQ(waiting()->shown(), 0.6f);
    // Tapped again while it waits: still one panel, and one match later.
    tapButton("btn_start");
    step(1);
    EXPECT_EQ(panels(), 1u);
    EXPECT_EQ(layer("GameLayer"), nullptr);

    packs().arrived("pictures-2x");
    step(2);
    ASSERT_NE(layer("GameLayer"), nullptr);
    EXPECT_EQ(layerCount("GameLayer"), 1u);
    // From here on waiting() and panels() must not be called, as they look inside the menu layer.
    EXPECT_EQ(layer("MainLayer"), nullptr);
}

TEST_F(PackWaitTest, TheDialogsWaitTooAndTheLastButtonTappedIsTheOneThatOpens) {
    struct Case {
        const char* button;
        const char* opens;
    } cases[] = {{"btn_shop", "ShopLayer"}, {"btn_help", "HelpLayer"}, {"btn_statistics", "InfoLayer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous round let the pictures arrive, so they are made outstanding again.
        packs().expect("pictures-2x", {"2x/image", "2x/skin"}, 1000);
        // This tap leaves a match waiting, which the second button has to replace: after the
        // arrival no GameLayer may exist.
        tapButton("btn_start");
        step(1);
        tapButton(c.button);
        step(5);
        EXPECT_EQ(layer(c.opens), nullptr);
        EXPECT_EQ(panels(), 1u);
        packs().arrived("pictures-2x");
        step(2);
        EXPECT_NE(layer(c.opens), nullptr);
        EXPECT_EQ(layer("GameLayer"), nullptr);
        EXPECT_EQ(waiting(), nullptr);
        SceneManager::getInstance()->removeLayerByName(c.opens);
        step(30);
    }
}

TEST_F(PackWaitTest, WithThePicturesInPlayStartsAtOnce) {
    packs().arrived("pictures-2x");
    tapButton("btn_start");
    step(1);
    EXPECT_NE(layer("GameLayer"), nullptr);
}

} // namespace
