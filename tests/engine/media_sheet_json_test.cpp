// Sprite sheets in their JSON form (the browser build's): the XML sheet turned into JSON gives
// the same frames, and malformed JSON sheets are refused with good frames kept.
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

// Runs sheets through the frame cache as text, with no sheet file on disk. Only the 64 x 32
// picture is a real file, written anew for each test, and it gives the bounds that frame
// rectangles are held against. One test turns an XML sheet into JSON and compares two caches, and
// the other feeds broken JSON into the director's cache.
class SheetJsonTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture("sheet_pic.png", 64, 32, [](int x, int) { return x < 32 ? kRed : kGreen; });
    }
    SpriteFrameCache& frames() { return director().getSpriteFrameCache(); }
};

TEST_F(SheetJsonTest, AnXmlSheetTurnedIntoJsonGivesTheSameFramesAndPicture) {
    // The two frames give their rectangle under different keys, "frame" and "textureRect", and
    // both must be read. The second reaches y 4 + 28 = 32, exactly the picture's bottom edge,
    // which still counts as inside.
    const std::string xml =
        "<plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>a.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string></dict>"
        "<key>b.png</key><dict><key>textureRect</key><string>{{32,4},{16,28}}</string></dict>"
        "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet_pic.png</string></dict>"
        "</dict></plist>";
    // A cache of its own, so the frames found later in the director's cache can only have come
    // from the JSON. No picture is passed, as only names and rectangles are needed to write the
    // sheet out.
    SpriteFrameCache fromXml;
    ASSERT_TRUE(fromXml.addSpriteFramesFromText(xml, "icons.plist", nullptr));
    const std::string picture = SpriteFrameCache::pictureNameOf(xml, "icons.plist");
    EXPECT_EQ(picture, "sheet_pic.png");
    // With no metadata to name a picture, the sheet's own name is used with its extension changed
    // to .png.
    EXPECT_EQ(SpriteFrameCache::pictureNameOf("<plist/>", "icons.plist"), "icons.png");

    Texture* pic = director().getTextureCache().addImage(picture);
    ASSERT_NE(pic, nullptr);
    ASSERT_TRUE(frames().addSpriteFramesFromJson(fromXml.toJson(picture), "icons.json", pic));
    ASSERT_EQ(frames().size(), 2u);
    for (const char* name : {"a.png", "b.png"}) {
        ASSERT_NE(frames().getSpriteFrameByName(name), nullptr) << name;
        EXPECT_EQ(frames().getSpriteFrameByName(name)->getRect(), fromXml.getSpriteFrameByName(name)->getRect()) << name;
        EXPECT_EQ(frames().getSpriteFrameByName(name)->getTexture(), pic) << name;
    }
    // The JSON form lists its frames under the picture's name.
    EXPECT_NE(fromXml.toJson(picture).find("\"picture\":\"sheet_pic.png\""), std::string::npos);
}

TEST_F(SheetJsonTest, MalformedJsonSheetsAreRefusedAndGoodFramesKept) {
    Texture* pic = director().getTextureCache().addImage("sheet_pic.png");
    ASSERT_NE(pic, nullptr);
    struct Case {
        const char* what;
        std::string text;
        size_t framesKept;
    };
    // A false result does not mean an empty cache: the short rectangle's sheet fails as a whole,
    // yet its valid ok.png stays. The frame outside the picture starts within it but ends at 60 +
    // 8 = 68, past the width of 64.
    const Case cases[] = {
        {"not JSON", "{\"frames\": {", 0},
        {"not an object", "[1, 2]", 0},
        {"no frames", "{\"picture\": \"sheet_pic.png\"}", 0},
        {"frames not an object", "{\"frames\": [0, 0, 8, 8]}", 0},
        {"short rectangle", "{\"frames\": {\"bad.png\": [0, 0, 8], \"ok.png\": [0, 0, 8, 8]}}", 1},
        {"text in a rectangle", "{\"frames\": {\"bad.png\": [0, \"0\", 8, 8]}}", 0},
        {"empty rectangle", "{\"frames\": {\"bad.png\": [0, 0, 0, 8]}}", 0},
        {"negative origin", "{\"frames\": {\"bad.png\": [-1, 0, 8, 8]}}", 0},
        {"outside the picture", "{\"frames\": {\"bad.png\": [60, 0, 8, 8]}}", 0},
        {"nameless frame", "{\"frames\": {\"\": [0, 0, 8, 8]}}", 0},
    };
    for (const Case& c : cases) {
        // Frames and log lines would otherwise carry over: ok.png, kept by one case, would be
        // counted in the next.
        frames().removeAll();
        logged.clear();
        EXPECT_FALSE(frames().addSpriteFramesFromJson(c.text, "case.json", pic)) << c.what;
        EXPECT_EQ(frames().size(), c.framesKept) << c.what;
        EXPECT_EQ(logCount("case.json"), 1u) << c.what;
        EXPECT_EQ(frames().getSpriteFrameByName("bad.png"), nullptr) << c.what;
    }
    // Without a picture to hold it against, a size past a float's range is still refused.
    frames().removeAll();
    // 1e40 is a valid JSON number and fits a double, but the largest float is about 3.4e38.
    EXPECT_FALSE(frames().addSpriteFramesFromJson("{\"frames\": {\"bad.png\": [0, 0, 1e40, 8]}}", "big.json", nullptr));
    EXPECT_EQ(frames().size(), 0u);
}

} // namespace
} // namespace kite::test
