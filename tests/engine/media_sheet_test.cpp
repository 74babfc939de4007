// Sprite sheets: frames from an XML property list over a picture, and malformed sheets.
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

std::string plist(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict>" + (metadata.empty() ? "" : "<key>metadata</key><dict>" + metadata + "</dict>") +
           "</dict></plist>";
}

std::string frame(const std::string& name, const std::string& rect, const char* key = "frame",
                  const char* rotated = "<false/>") {
    return "<key>" + name + "</key><dict><key>" + key + "</key><string>" + rect + "</string><key>rotated</key>" +
           rotated + "</dict>";
}

class SheetTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Left half red, right half green.
        writePicture("sheet_pic.png", 64, 32, [](int x, int) { return x < 32 ? kRed : kGreen; });
    }
    SpriteFrameCache& frames() { return director().getSpriteFrameCache(); }
};

TEST_F(SheetTest, FramesOfASheetAreFoundByNameAndDrawTheirPartOfThePicture) {
    writeText("icons.plist", plist(frame("a.png", "{{0,0},{32,32}}") + frame("b.png", "{ {32, 0}, {32, 32} }", "textureRect"),
                                   "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet_pic.png</string>"));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("icons.plist"));
    EXPECT_EQ(frames().size(), 2u);
    SpriteFrame* b = frames().getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRect(), Rect(32, 0, 32, 32));
    EXPECT_EQ(b->getTexture(), director().getTextureCache().getTextureForKey("sheet_pic.png"));

    Sprite* s = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    s->setPosition(100, 100);
    scene->addChild(s);
    draw();
    EXPECT_TRUE(near(at(100, 100), kGreen)) << show(at(100, 100));
    s->setSpriteFrame("a.png");
    draw();
    EXPECT_TRUE(near(at(100, 100), kRed)) << show(at(100, 100));
}

TEST_F(SheetTest, TheDefaultPictureIsThePlistNameWithPng) {
    writeText("sheet_pic.plist", plist(frame("x.png", "{{0,0},{8,8}}")));
    EXPECT_TRUE(frames().addSpriteFramesWithFile("sheet_pic.plist"));
    ASSERT_NE(frames().getSpriteFrameByName("x.png"), nullptr);
    EXPECT_EQ(frames().getSpriteFrameByName("x.png")->getTexture()->getName(), "sheet_pic.png");
}

TEST_F(SheetTest, MissingSheetOrPictureFailsWithALogLine) {
    EXPECT_FALSE(frames().addSpriteFramesWithFile("none.plist"));
    EXPECT_EQ(logCount("none.plist"), 1u);
    writeText("lost.plist", plist(frame("x.png", "{{0,0},{8,8}}"), "<key>textureFileName</key><string>lost.png</string>"));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("lost.plist"));
    EXPECT_EQ(frames().size(), 0u);
    EXPECT_GE(logCount("lost.png"), 1u);
}

TEST_F(SheetTest, MalformedSheetsAreRefusedAndGoodFramesKept) {
    Texture* pic = director().getTextureCache().addImage("sheet_pic.png");
    ASSERT_NE(pic, nullptr);
    struct Case {
        const char* what;
        std::string text;
        size_t framesKept;
    };
    const Case cases[] = {
        {"not XML", "<plist><dict><key>frames", 0},
        {"no frames dictionary", "<plist><dict><key>metadata</key><dict/></dict></plist>", 0},
        {"frames not a dictionary", "<plist><dict><key>frames</key><array/></dict></plist>", 0},
        {"garbled rectangle", plist(frame("bad.png", "{{0,0},{8}}") + frame("ok.png", "{{0,0},{8,8}}")), 1},
        {"number garbage", plist(frame("bad.png", "{{0,0},{8,8x}}")), 0},
        {"empty rectangle", plist(frame("bad.png", "{{0,0},{0,8}}")), 0},
        {"negative origin", plist(frame("bad.png", "{{-1,0},{8,8}}")), 0},
        {"outside the picture", plist(frame("bad.png", "{{60,0},{8,8}}")), 0},
        {"rotated", plist(frame("bad.png", "{{0,0},{8,8}}", "frame", "<true/>")), 0},
        {"no rectangle", plist("<key>bad.png</key><dict><key>offset</key><string>{0,0}</string></dict>"), 0},
        {"entry not a dictionary", plist("<key>bad.png</key><string>x</string>"), 0},
        {"infinite number", plist(frame("bad.png", "{{0,0},{inf,8}}")), 0},
    };
    for (const Case& c : cases) {
        frames().removeAll();
        logged.clear();
        EXPECT_FALSE(frames().addSpriteFramesFromText(c.text, "case.plist", pic)) << c.what;
        EXPECT_EQ(frames().size(), c.framesKept) << c.what;
        EXPECT_EQ(logCount("case.plist"), 1u) << c.what;
        EXPECT_EQ(frames().getSpriteFrameByName("bad.png"), nullptr) << c.what;
    }
}

TEST_F(SheetTest, AMissingFrameGivesAPlaceholderSpriteReportedOnce) {
    Sprite* a = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        makeMissingTwice("ghost.png", [](const std::string& n) { return Sprite::createWithSpriteFrameName(n); }, a));
    // Frames parsed without a picture (the fuzzer's case) draw the placeholder too.
    ASSERT_TRUE(frames().addSpriteFramesFromText(plist(frame("free.png", "{{0,0},{8,8}}")), "t.plist", nullptr));
    Sprite* c = Sprite::createWithSpriteFrameName("free.png");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isPlaceholder());
    EXPECT_EQ(c->getContentSize(), Size(8, 8));
}

} // namespace
} // namespace kite::test
