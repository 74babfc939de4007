// Picture sets: the set chosen for a screen's pixels, and sharp pictures that span the same
// design points as the design-size ones.
#include <filesystem>
#include "engine/media/LabelAtlas.h"
#include "engine/media/PictureScale.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

TEST(PictureScaleTest, TheSetFollowsTheScreensPixels) {
    struct Case {
        int w, h;
        int want;
    };
    const Case cases[] = {
        {1024, 576, 1},   // the design size
        {1280, 720, 1},   // 1.25x: a little stretch beats a blurred shrink
        {1366, 768, 2},   // 1.33x
        {1920, 1080, 2},  // 1.9x: a full HD screen
        {2532, 1170, 2},  // a phone at ratio 3: its height sets 2.03x
        {4096, 2304, 2},  // beyond the sharpest set: the sharpest
        {4096, 576, 1},   // a wide strip: the narrower side decides
        {0, 0, 1},        // no size yet: the design set
    };
    for (const Case& c : cases)
        EXPECT_EQ(choosePictureScale(c.w, c.h, 1024.f, 576.f, {1, 2}), c.want) << c.w << " x " << c.h;
    EXPECT_EQ(choosePictureScale(3072, 1728, 1024.f, 576.f, {1, 2, 3}), 3);
    EXPECT_EQ(choosePictureScale(1920, 1080, 1024.f, 576.f, {1}), 1);
}

class PictureSetTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        std::filesystem::create_directories(dir + "/2x/img");
    }
    void TearDown() override {
        Resources::instance().setPictureSet("", 1.f);
        MediaTest::TearDown();
    }
    // A picture of the sharp set: written like any other, then moved into the set's folder.
    template <class Fn>
    void writeSharpPicture(const std::string& name, int w, int h, Fn colourAt) {
        writePicture(name, w, h, colourAt);
        std::filesystem::rename(dir + "/img/" + name, dir + "/2x/img/" + name);
    }
};

TEST_F(PictureSetTest, ASharpPictureSpansTheSamePointsAndShowsItsOwnPixels) {
    writePicture("pic.png", 32, 32, Rgba{0, 0, 255});
    // Left half red, right half green, at 2 pixels a point.
    writeSharpPicture("pic.png", 64, 64, [](int x, int) { return x < 32 ? kRed : kGreen; });
    Resources::instance().setPictureSet("2x", 2.f);
    Sprite* s = Sprite::create("pic.png");
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    EXPECT_EQ(s->getTexture()->scale(), 2.f);
    EXPECT_EQ(s->getTexture()->pixelsWide(), 64);
    s->setPosition(100, 100);
    scene->addChild(s);
    draw();
    EXPECT_TRUE(near(at(90, 100), kRed)) << show(at(90, 100));
    EXPECT_TRUE(near(at(110, 100), kGreen)) << show(at(110, 100));
    // Nothing beyond its 32 points.
    EXPECT_FALSE(near(at(120, 100), kGreen)) << show(at(120, 100));
}

TEST_F(PictureSetTest, APictureTheSetLacksComesFromTheDesignSet) {
    writePicture("plain.png", 16, 8, Rgba{0, 0, 255});
    Resources::instance().setPictureSet("2x", 2.f);
    Texture* t = director().getTextureCache().addImage("plain.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->scale(), 1.f);
    EXPECT_EQ(t->getContentSize(), Size(16, 8));
}

TEST_F(PictureSetTest, SheetFramesAndGlyphCellsStayInPoints) {
    // A sheet of two 16-point frames, red then green; its rectangles are the same in every set.
    writeSharpPicture("duo.png", 64, 32, [](int x, int) { return x < 32 ? kRed : kGreen; });
    writeText("duo.json", R"({"picture": "duo.png", "frames": {"r.png": [0, 0, 16, 16], "g.png": [16, 0, 16, 16]}})");
    Resources::instance().setPictureSet("2x", 2.f);
    ASSERT_TRUE(director().getSpriteFrameCache().addSpriteFramesWithFile("duo.json"));
    Sprite* g = Sprite::createWithSpriteFrameName("g.png");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getContentSize(), Size(16, 16));
    g->setPosition(200, 200);
    scene->addChild(g);

    // Glyphs '0' red and '1' green, 16 points wide each, in a picture of 2 pixels a point.
    writeSharpPicture("digits2x.png", 64, 32, [](int x, int) { return x < 32 ? kRed : kGreen; });
    LabelAtlas* label = LabelAtlas::create("10", "digits2x.png", 16, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(32, 16));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(300, 300);
    scene->addChild(label);
    draw();
    EXPECT_TRUE(near(at(200, 200), kGreen)) << show(at(200, 200));
    EXPECT_TRUE(near(at(308, 308), kGreen)) << show(at(308, 308));
    EXPECT_TRUE(near(at(324, 308), kRed)) << show(at(324, 308));
}

TEST_F(PictureSetTest, ASetFolderThatIsNotABareNameIsRefused) {
    Resources::instance().setPictureSet("../elsewhere", 2.f);
    EXPECT_EQ(Resources::instance().pictureSet(), "");
    EXPECT_EQ(logCount("refused picture set"), 1u);
}

} // namespace
} // namespace kite::test
