// Sprite sheets: frames from a JSON sheet over a picture, and malformed sheets.
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

// Takes sheets from text or file through the director's frame cache to sprites on the screen. The
// two halves of the picture differ in colour, so a drawn pixel tells which frame was cut from it.
// Frames loaded here are the ones Sprite::createWithSpriteFrameName finds, so a sheet has to be
// added before a sprite asks for its frame by name.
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
    writeText("icons.json", R"({"picture": "sheet_pic.png", "frames": {"a.png": [0, 0, 32, 32], "b.png": [32, 0, 32, 32]}})");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("icons.json"));
    EXPECT_EQ(frames().size(), 2u);
    SpriteFrame* b = frames().getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRect(), Rect(32, 0, 32, 32));
    // Loading the sheet also put its picture in the texture cache, under the name the sheet gives.
    // The frame shares that texture and holds no second copy.
    EXPECT_EQ(b->getTexture(), director().getTextureCache().getTextureForKey("sheet_pic.png"));

    Sprite* s = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(s, nullptr);
    // The sprite takes the frame's size, not the 64 x 32 of the whole picture.
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    s->setPosition(100, 100);
    scene->addChild(s);
    draw();
    // A sprite is centred on its position by default, so this one covers 84..116 both ways and the
    // sampled point lies well inside it. The same point must turn red once the other frame is set,
    // with no move in between.
    EXPECT_TRUE(near(at(100, 100), kGreen)) << show(at(100, 100));
    s->setSpriteFrame("a.png");
    draw();
    EXPECT_TRUE(near(at(100, 100), kRed)) << show(at(100, 100));
}

TEST_F(SheetTest, TheDefaultPictureIsTheSheetNameWithPng) {
    // The picture's name is absent, empty, or not a string: each falls back to the sheet's name,
    // sheet_pic.json giving sheet_pic.png, and none makes the sheet fail.
    for (const char* text : {R"({"frames": {"x.png": [0, 0, 8, 8]}})", R"({"picture": "", "frames": {"x.png": [0, 0, 8, 8]}})",
                             R"({"picture": 7, "frames": {"x.png": [0, 0, 8, 8]}})"}) {
        // Without this, x.png from the pass before would still be found and hide a failed load.
        frames().removeAll();
        writeText("sheet_pic.json", text);
        EXPECT_TRUE(frames().addSpriteFramesWithFile("sheet_pic.json")) << text;
        ASSERT_NE(frames().getSpriteFrameByName("x.png"), nullptr) << text;
        EXPECT_EQ(frames().getSpriteFrameByName("x.png")->getTexture()->getName(), "sheet_pic.png") << text;
    }
}

TEST_F(SheetTest, MissingSheetOrPictureFailsWithALogLine) {
    EXPECT_FALSE(frames().addSpriteFramesWithFile("none.json"));
    EXPECT_EQ(logCount("none.json"), 1u);
    writeText("lost.json", R"({"picture": "lost.png", "frames": {"x.png": [0, 0, 8, 8]}})");
    EXPECT_FALSE(frames().addSpriteFramesWithFile("lost.json"));
    // The rectangle itself is well formed, but a sheet whose picture can't be loaded leaves no
    // frames behind.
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
    // The first four cases fail before any frame is read, the others on a single frame. A bad
    // frame is skipped rather than ending the read: ok.png is kept beside the short rectangle,
    // though the call still returns false.
    const Case cases[] = {
        {"not JSON", "{\"frames\": {", 0},
        {"not an object", "[1, 2]", 0},
        {"no frames", "{\"picture\": \"sheet_pic.png\"}", 0},
        {"frames not an object", "{\"frames\": [0, 0, 8, 8]}", 0},
        {"short rectangle", "{\"frames\": {\"bad.png\": [0, 0, 8], \"ok.png\": [0, 0, 8, 8]}}", 1},
        {"text in a rectangle", "{\"frames\": {\"bad.png\": [0, \"0\", 8, 8]}}", 0},
        {"rectangle not an array", "{\"frames\": {\"bad.png\": {\"x\": 0}}}", 0},
        {"empty rectangle", "{\"frames\": {\"bad.png\": [0, 0, 0, 8]}}", 0},
        {"negative origin", "{\"frames\": {\"bad.png\": [-1, 0, 8, 8]}}", 0},
        {"outside the picture", "{\"frames\": {\"bad.png\": [60, 0, 8, 8]}}", 0},
        {"nameless frame", "{\"frames\": {\"\": [0, 0, 8, 8]}}", 0},
    };
    for (const Case& c : cases) {
        frames().removeAll();
        logged.clear();
        // The text goes straight to the parser, so "case.json" needs no file: it is only the name
        // that the log line reports. Passing the picture is what lets [60, 0, 8, 8] be refused,
        // since it ends at 68 of 64.
        EXPECT_FALSE(frames().addSpriteFramesFromJson(c.text, "case.json", pic)) << c.what;
        EXPECT_EQ(frames().size(), c.framesKept) << c.what;
        EXPECT_EQ(logCount("case.json"), 1u) << c.what;
        EXPECT_EQ(frames().getSpriteFrameByName("bad.png"), nullptr) << c.what;
    }
    // Without a picture to hold it against, a size past a float's range is still refused.
    frames().removeAll();
    // With a null picture the bounds can't catch the width, so the number's own range has to: 1e40
    // is far above a float's limit of about 3.4e38.
    EXPECT_FALSE(frames().addSpriteFramesFromJson("{\"frames\": {\"bad.png\": [0, 0, 1e40, 8]}}", "big.json", nullptr));
    EXPECT_EQ(frames().size(), 0u);
}

TEST_F(SheetTest, FramesWrittenBackReadAgainToTheSameRectangles) {
    // The four numbers of b.png all differ, so a field swapped on writing or reading would change
    // its rectangle.
    ASSERT_TRUE(frames().addSpriteFramesFromJson(R"({"frames": {"a.png": [0, 0, 32, 32], "b.png": [32, 4, 16, 28]}})",
                                                 "one.json", nullptr));
    // The caller supplies the picture's name, as these frames were parsed without a texture that
    // could give one.
    const std::string text = frames().toJson("sheet_pic.png");
    EXPECT_NE(text.find("\"picture\":\"sheet_pic.png\""), std::string::npos) << text;
    // Reading into a second cache keeps the originals to compare with, and its count of 2 can't
    // include frames left from the first read.
    SpriteFrameCache again;
    ASSERT_TRUE(again.addSpriteFramesFromJson(text, "again.json", nullptr));
    ASSERT_EQ(again.size(), 2u);
    for (const char* name : {"a.png", "b.png"}) {
        ASSERT_NE(again.getSpriteFrameByName(name), nullptr) << name;
        EXPECT_EQ(again.getSpriteFrameByName(name)->getRect(), frames().getSpriteFrameByName(name)->getRect()) << name;
    }
}

TEST_F(SheetTest, AMissingFrameGivesAPlaceholderSpriteReportedOnce) {
    Sprite* a = nullptr;
    // A fatal assertion inside a helper only leaves the helper. This wrapper ends the test as
    // well, so nothing after it runs on a failed setup.
    ASSERT_NO_FATAL_FAILURE(
        makeMissingTwice("ghost.png", [](const std::string& n) { return Sprite::createWithSpriteFrameName(n); }, a));
    // Frames parsed without a picture (the fuzzer's case) draw the placeholder too.
    ASSERT_TRUE(frames().addSpriteFramesFromJson(R"({"frames": {"free.png": [0, 0, 8, 8]}})", "t.json", nullptr));
    // Here the name is found and only the texture is lacking, so the sprite is a placeholder that
    // still keeps the frame's 8 x 8 size.
    Sprite* c = Sprite::createWithSpriteFrameName("free.png");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isPlaceholder());
    EXPECT_EQ(c->getContentSize(), Size(8, 8));
}

} // namespace
} // namespace kite::test
