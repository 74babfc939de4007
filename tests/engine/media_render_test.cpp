// Offscreen drawing checked by pixels: placement, rotation, order, colour, visibility, batching.
#include <functional>
#include "engine/media/LabelAtlas.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/TextureCache.h"
#include "engine/ui/Panel.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

class RenderTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture("red.png", 100, 50, kRed);
        writePicture("white.png", 40, 40, kWhite);
        writePicture("blue.png", 40, 40, kBlue);
    }
    Sprite* add(const std::string& file, Vec2 pos, Node* parent = nullptr, int z = 0) {
        Sprite* s = Sprite::create(file);
        s->setPosition(pos);
        (parent ? parent : scene.get())->addChild(s, z);
        return s;
    }
};

TEST_F(RenderTest, SpriteIsCentredOnItsPositionByDefault) {
    Sprite* s = add("red.png", {200, 100});
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    draw();
    EXPECT_PIXEL(152, 77, kRed);
    EXPECT_PIXEL(248, 123, kRed);
    EXPECT_PIXEL(146, 100, kBlack);
    EXPECT_PIXEL(200, 128, kBlack);
    s->setAnchorPoint({0, 0});
    draw();
    EXPECT_PIXEL(202, 102, kRed);
    EXPECT_PIXEL(196, 102, kBlack);
}

TEST_F(RenderTest, PositiveRotationTurnsClockwiseAndSubRectsCutTheTexture) {
    // A picture whose top half (texture space) is red and bottom half blue.
    writePicture("halves.png", 40, 40, [](int, int y) { return y < 20 ? kRed : kBlue; });
    Sprite* s = add("halves.png", {500, 300});
    s->setAnchorPoint({0, 0});
    draw();
    EXPECT_PIXEL(510, 335, kRed);  // texture top is drawn at the top (y up)
    EXPECT_PIXEL(510, 305, kBlue);
    s->setRotation(90);  // clockwise: the picture's up now points right
    draw();
    EXPECT_PIXEL(535, 290, kRed);
    EXPECT_PIXEL(505, 290, kBlue);
    EXPECT_PIXEL(510, 310, kBlack);
    s->setRotation(0);
    s->setFlippedY(true);
    draw();
    EXPECT_PIXEL(510, 335, kBlue);
    EXPECT_PIXEL(510, 305, kRed);

    Sprite* cut = Sprite::create("halves.png", Rect(0, 20, 40, 20));  // the blue half
    cut->setPosition(800, 300);
    scene->addChild(cut);
    EXPECT_EQ(cut->getContentSize(), Size(40, 20));
    draw();
    EXPECT_PIXEL(800, 300, kBlue);
    EXPECT_PIXEL(800, 312, kBlack);
}

TEST_F(RenderTest, ZOrderNegativeChildrenAndTransformChain) {
    add("white.png", {100, 100}, nullptr, 1);
    add("blue.png", {110, 100}, nullptr, 0);  // added later but lower z: drawn below
    Sprite* parent = add("blue.png", {400, 100});
    add("white.png", {0, 0}, parent, -1);   // below its parent where they overlap
    add("white.png", {60, 20}, parent, 0);  // above it
    parent->setScale(2.f);                  // the children follow the parent's transform
    draw();
    EXPECT_PIXEL(105, 100, kWhite);
    EXPECT_PIXEL(125, 100, kBlue);
    // The parent covers 360..440 x 60..140 (scale 2 about its centre). Its z -1 child, centred
    // on the parent's corner (360, 60), covers 320..400 x 20..100; the other 440..520 x 60..140.
    EXPECT_PIXEL(380, 80, kBlue);
    EXPECT_PIXEL(340, 40, kWhite);
    EXPECT_PIXEL(430, 100, kBlue);
    EXPECT_PIXEL(460, 100, kWhite);
}

TEST_F(RenderTest, ColourAndOpacityMultiplyDownHiddenSubtreesAreSkipped) {
    Node* tinted = Node::create();
    scene->addChild(tinted);
    tinted->setColor(Color3B(255, 0, 0));
    add("white.png", {100, 100}, tinted);
    Node* faded = Node::create();
    scene->addChild(faded);
    faded->setOpacity(128);
    Sprite* half = add("white.png", {200, 100}, faded);
    half->setColor(Color3B(0, 255, 0));
    Node* hidden = Node::create();
    scene->addChild(hidden);
    hidden->setVisible(false);
    add("white.png", {300, 100}, hidden);
    draw();
    EXPECT_PIXEL(100, 100, kRed);
    EXPECT_PIXEL(200, 100, (Rgba{0, 128, 0}));
    EXPECT_PIXEL(300, 100, kBlack);
    EXPECT_EQ(renderer().quadsDrawn(), 2u);
}

TEST_F(RenderTest, BatchNodeDrawsAllItsSpritesInOneCallAndOffScreenQuadsAreSkipped) {
    SpriteBatchNode* batch = SpriteBatchNode::create("white.png");
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::createWithTexture(batch->getTexture());
        s->setPosition(20.f + 20.f * static_cast<float>(i), 300.f);
        batch->addChild(s);
    }
    Sprite* away = Sprite::createWithTexture(batch->getTexture());
    away->setPosition(-500, -500);
    batch->addChild(away);
    draw();
    EXPECT_EQ(renderer().quadsDrawn(), 50u);
    EXPECT_EQ(renderer().batchesDrawn(), 1u);
    EXPECT_PIXEL(500, 300, kWhite);
}

TEST_F(RenderTest, PicturesCrossingTheTargetEdgeDrawTheirVisiblePart) {
    // Regression: SDL's software triangle filler read outside such textures and crashed.
    writePicture("screen.png", 1024, 576, kGreen);
    Sprite* s = add("screen.png", {512, 200});
    for (float rotation : {0.f, 17.f, 90.f, 180.f, -45.f}) {
        s->setRotation(rotation);
        draw();
        EXPECT_TRUE(near(at(512, 200), kGreen)) << rotation;
    }
    s->setRotation(0);
    s->setScale(-1.f, 2.f);  // mirrored and stretched
    draw();
    EXPECT_TRUE(near(at(512, 10), kGreen));
}

TEST_F(RenderTest, ExactFitStretchesTheDesignAreaOverTheTarget) {
    director().setRenderer(Renderer::createOffscreen(512, 576));
    Sprite* s = add("white.png", {0, 0});
    s->setAnchorPoint({0, 0});
    draw();
    // 40 design points wide are 20 pixels; heights are unchanged.
    EXPECT_TRUE(near(renderer().pixelAt(18, 570), kWhite));
    EXPECT_TRUE(near(renderer().pixelAt(22, 570), kBlack));
    EXPECT_TRUE(near(renderer().pixelAt(5, 537), kWhite));
}

TEST_F(RenderTest, MissingPictureDrawsThePlaceholderAndIsReportedOnce) {
    Sprite* a = nullptr;
    ASSERT_NO_FATAL_FAILURE(makeMissingTwice("nowhere.png", [](const std::string& n) { return Sprite::create(n); }, a));
    EXPECT_EQ(director().getTextureCache().addImage("nowhere.png"), nullptr);
    EXPECT_EQ(logCount("nowhere.png"), 1u);  // the cache asked again: still one line
    a->setPosition(100, 100);
    a->setScale(4.f);
    scene->addChild(a);
    draw();
    // The 16 x 16 checker at scale 4: 16-point squares of magenta and black.
    bool sawMagenta = false, sawBlack = false;
    for (float x = 72; x < 128; x += 16) {
        sawMagenta = sawMagenta || near(at(x, 100), Rgba{255, 0, 255});
        sawBlack = sawBlack || near(at(x, 100), kBlack);
    }
    EXPECT_TRUE(sawMagenta);
    EXPECT_TRUE(sawBlack);
}

TEST_F(RenderTest, LabelAtlasShowsGlyphsFromItsStartCharacter) {
    // Glyphs '0' red, '1' green, '2' blue, 10 x 12 each, in one row.
    writePicture("digits.png", 30, 12, [](int x, int) { return x < 10 ? kRed : x < 20 ? kGreen : kBlue; });
    LabelAtlas* label = LabelAtlas::create("21x0", "digits.png", 10, 12, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(label->getContentSize(), Size(40, 12));
    label->setPosition(100, 100);
    scene->addChild(label);
    draw();
    EXPECT_PIXEL(105, 106, kBlue);
    EXPECT_PIXEL(115, 106, kGreen);
    EXPECT_PIXEL(125, 106, kBlack);  // 'x' is not in the map: a blank
    EXPECT_PIXEL(135, 106, kRed);
    label->setString("1");
    EXPECT_EQ(label->getContentSize(), Size(10, 12));
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 12, '0'), nullptr);
}

TEST_F(RenderTest, ClippingPanelCutsItsChildrenAndScreenshotsArePng) {
    ui::Panel* panel = ui::Panel::create();
    panel->setContentSize(Size(50, 50));
    panel->setPosition(100, 100);
    panel->setClippingEnabled(true);
    panel->setBackGroundColor(Color4B{0, 0, 255, 255});
    scene->addChild(panel);
    Sprite* big = Sprite::create("red.png");  // 100 x 50 centred at the panel's corner
    panel->addChild(big);
    add("white.png", {300, 300});  // after the panel: not clipped
    draw();
    EXPECT_PIXEL(110, 110, kRed);
    EXPECT_PIXEL(90, 110, kBlack);   // left of the panel: clipped away
    EXPECT_PIXEL(140, 140, kBlue);   // the panel's own colour
    EXPECT_PIXEL(300, 300, kWhite);

    const std::string shot = dir + "/shot.png";
    ASSERT_TRUE(renderer().saveScreenshot(shot));
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 1024);
    EXPECT_EQ(loaded->h, 576);
    SDL_FreeSurface(loaded);
    EXPECT_FALSE(renderer().saveScreenshot(dir + "/no/such/folder/shot.png"));
}

} // namespace
} // namespace kite::test

namespace kite::test {
namespace {

// Pictures a closed screen used are dropped from the cache; those still drawn stay, and a dropped
// one loads again when asked for.
TEST_F(RenderTest, UnusedPicturesLeaveTheCacheAndLoadAgainWhenAskedFor) {
    TextureCache& cache = director().getTextureCache();
    Sprite* shown = add("red.png", {200, 100});
    Texture* unused = cache.addImage("white.png");
    ASSERT_NE(unused, nullptr);
    ASSERT_NE(cache.getTextureForKey("red.png"), nullptr);
    AutoreleasePool::current().drain();   // as at the end of a frame
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_EQ(cache.getTextureForKey("white.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("red.png"), shown->getTexture());
    shown->removeFromParent();
    AutoreleasePool::current().drain();
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_EQ(cache.getTextureForKey("red.png"), nullptr);
    Sprite* again = add("white.png", {200, 100});
    draw();
    EXPECT_PIXEL(200, 100, kWhite);
    EXPECT_EQ(cache.getTextureForKey("white.png"), again->getTexture());
}

// A window keeps what it shows: a frame drawing exactly what the last one drew is neither drawn
// nor presented, and any change that shows (place, colour, picture, a child, a clip, the target
// forgetting its picture) draws again.
TEST_F(RenderTest, AnUnchangedFrameIsNotDrawnAgainWhileAnyVisibleChangeIs) {
    Sprite* s = add("red.png", {200, 100});
    Sprite* other = add("white.png", {600, 300});
    renderer().setSkipUnchangedFrames(true);
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool draws;
    } cases[] = {
        {"first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"nothing again", [] {}, false},
        {"moved", [&] { s->setPosition(201, 100); }, true},
        {"moved back and forth within the frame", [&] { s->setPosition(300, 100); s->setPosition(201, 100); }, false},
        {"colour", [&] { s->setColor(Color3B(0, 255, 0)); }, true},
        {"opacity", [&] { other->setOpacity(128); }, true},
        {"hidden", [&] { other->setVisible(false); }, true},
        {"picture", [&] { s->setTexture("blue.png"); }, true},
        {"child added", [&] { add("white.png", {0, 0}, s); }, true},
        {"shown again", [&] { other->setVisible(true); }, true},
        {"same again", [] {}, false},
        {"the window lost its picture", [] { renderer().forgetLastFrame(); }, true},
    };
    uint64_t drawn = renderer().framesDrawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        draw();
        EXPECT_EQ(renderer().framesDrawn() - drawn, c.draws ? 1u : 0u);
        drawn = renderer().framesDrawn();
    }
    EXPECT_EQ(renderer().framesSkipped(), 4u);
    // What is shown is the last frame drawn.
    EXPECT_PIXEL(190, 90, kGreen);   // the white child under its parent's green
    renderer().setSkipUnchangedFrames(false);
    draw();
    EXPECT_EQ(renderer().framesDrawn(), drawn + 1);
}

} // namespace
} // namespace kite::test
