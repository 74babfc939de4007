// Packs that come after the start: a file of a folder a pack still on its way fills is not here
// yet rather than missing, and loads once its pack is in.
#include <filesystem>
#include "engine/io/LatePacks.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

TEST(LatePacksTest, APackFillsItsFoldersAtTheDesignSizeAndInAPictureSet) {
    LatePacks packs;
    // A folder under "2x/" also answers to its plain name: expecting "2x/image" makes
    // fills("image") true. The match takes whole folder names, so "age", the tail of "image", and
    // "x/image" stay unfilled.
    packs.expect("pictures-2x", {"2x/image", "2x/skin"}, 1000);
    packs.expect("sounds", {"audio"}, 300);
    struct Case {
        const char* folder;
        bool filled;
    } cases[] = {{"image", true}, {"skin", true}, {"audio", true}, {"ui", false}, {"age", false}, {"x/image", false}};
    for (const Case& c : cases) EXPECT_EQ(packs.fills(c.folder), c.filled) << c.folder;

    packs.progress("pictures-2x", 250);
    packs.progress("sounds", 5000);  // more than its size: kept within it
    // Both folders come from the same pack, which is counted once: the total is 1000, not 2000,
    // and 250 of it gives the fraction 0.25.
    LatePacks::Progress pictures = packs.waitingFor({"image", "skin"});
    EXPECT_TRUE(pictures.waiting);
    EXPECT_EQ(pictures.loaded, 250u);
    EXPECT_EQ(pictures.total, 1000u);
    EXPECT_FLOAT_EQ(pictures.fraction(), 0.25f);
    // Two packs add up. The 5000 reported for the sounds was held at their size of 300, so 250 +
    // 300 = 550 of 1000 + 300 = 1300 is loaded.
    LatePacks::Progress both = packs.waitingFor({"image", "audio"});
    EXPECT_EQ(both.loaded, 550u);
    EXPECT_EQ(both.total, 1300u);
    EXPECT_FALSE(packs.waitingFor({"ui"}).waiting);
    // With nothing to wait for the fraction is 1, so a caller showing progress sees it as
    // complete.
    EXPECT_FLOAT_EQ(packs.waitingFor({"ui"}).fraction(), 1.f);

    packs.arrived("pictures-2x");
    EXPECT_FALSE(packs.fills("image"));
    EXPECT_FALSE(packs.waitingFor({"image", "skin"}).waiting);
    EXPECT_TRUE(packs.anyPending());
    packs.arrived("sounds");
    EXPECT_FALSE(packs.anyPending());
}

class LatePackTest : public MediaTest {
protected:
    void TearDown() override {
        // The packs hang on the Resources singleton and outlive a test. One left expected here
        // would turn a missing picture of a later test into a pending one.
        Resources::instance().latePacks() = LatePacks();
        MediaTest::TearDown();
    }
    LatePacks& packs() { return Resources::instance().latePacks(); }
    TextureCache& pictures() { return director().getTextureCache(); }
    SpriteFrameCache& frames() { return director().getSpriteFrameCache(); }
};

TEST_F(LatePackTest, APictureNotHereYetIsNotMarkedFailedAndLoadsOnceItsPackIsIn) {
    packs().expect("late", {"img"}, 100);
    EXPECT_TRUE(Resources::instance().isPending("later.png"));
    EXPECT_EQ(pictures().addImage("later.png"), nullptr);
    // The second request is silent: the log names the picture once over both calls, and not as an
    // error.
    EXPECT_EQ(pictures().addImage("later.png"), nullptr);
    EXPECT_EQ(logCount("cannot be loaded"), 0u);
    EXPECT_EQ(logCount("later.png"), 1u);

    // The file has to exist before its pack is reported as arrived. This request then succeeds
    // only because the two null results above were not remembered as failures.
    writePicture("later.png", 8, 8, kGreen);
    packs().arrived("late");
    Texture* texture = pictures().addImage("later.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), 8);

    // With every pack in, a missing picture is a resource error again.
    EXPECT_FALSE(Resources::instance().isPending("never.png"));
    EXPECT_EQ(pictures().addImage("never.png"), nullptr);
    EXPECT_EQ(logCount("\"never.png\" cannot be loaded"), 1u);
}

TEST_F(LatePackTest, APackOfOtherFoldersLeavesAMissingPictureMissing) {
    packs().expect("sounds", {"audio"}, 100);
    EXPECT_FALSE(Resources::instance().isPending("gone.png"));
    EXPECT_EQ(pictures().addImage("gone.png"), nullptr);
    EXPECT_EQ(logCount("\"gone.png\" cannot be loaded"), 1u);
}

TEST_F(LatePackTest, ASheetWaitingForItsPackOrItsPictureLoadsWhenTheyAreIn) {
    // The sheet's text in one pack, its picture in another that comes later.
    packs().expect("sheets", {"img"}, 10);
    // The sheet's text and its picture share a folder name but come from different packs, so "img"
    // remains pending after the first of them arrives.
    packs().expect("pictures", {"2x/img"}, 10);
    // False here means not loaded yet: the sheet is remembered as waiting, and no error is logged
    // for it.
    EXPECT_FALSE(frames().addSpriteFramesWithFile("balls.json"));
    EXPECT_EQ(frames().sheetsWaiting(), 1u);
    EXPECT_EQ(logCount("cannot be loaded"), 0u);

    writeText("balls.json", R"({"picture": "balls.png", "frames": {"ball_a.png": [0, 0, 4, 4]}})");
    packs().arrived("sheets");
    // The text can be read now but its picture is still on the way, so no sheet is finished. It
    // stays in the queue and none of its frames can be looked up, rather than being registered
    // without a picture.
    EXPECT_EQ(frames().loadArrivedSheets(), 0);
    EXPECT_EQ(frames().sheetsWaiting(), 1u);
    EXPECT_EQ(frames().getSpriteFrameByName("ball_a.png"), nullptr);

    writePicture("balls.png", 8, 8, kRed);
    packs().arrived("pictures");
    // The result is the number of sheets finished by this call. The sheet leaves the queue and its
    // frames appear without addSpriteFramesWithFile being called again.
    EXPECT_EQ(frames().loadArrivedSheets(), 1);
    EXPECT_EQ(frames().sheetsWaiting(), 0u);
    ASSERT_NE(frames().getSpriteFrameByName("ball_a.png"), nullptr);
    EXPECT_EQ(logCount("cannot be loaded"), 0u);
}

} // namespace
} // namespace kite::test
