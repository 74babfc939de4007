// Children kept composed: still ones are drawn once into a kept picture and copied each frame,
// moving ones are drawn in their place, and the frame looks as if every part had been drawn.
#include <algorithm>
#include <functional>
#include <vector>
#include "engine/media/Sprite.h"
#include "engine/ui/Panel.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

class KeptTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // A backdrop of every shade, a solid square and one fading from clear to opaque.
        writePicture("backdrop.png", 1024, 576, [](int x, int y) {
            return Rgba{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y * 255 / 575), static_cast<uint8_t>((x + y) % 256)};
        });
        writePicture("solid.png", 60, 60, Rgba{30, 200, 90});
        writePicture("moving.png", 60, 60, kBlue);
        writePicture("under.png", 40, 40, kWhite);
        writePicture("badge.png", 20, 20, Rgba{255, 0, 0, 128});
        writePicture("fading.png", 256, 40, [](int x, int) {
            return Rgba{250, 40, 160, static_cast<uint8_t>(x)};
        });
        backdrop = add("backdrop.png", {512, 288}, scene.get(), -10);
        holder = Node::create();
        scene->addChild(holder);
        holder->setKeepsChildrenComposed(true);
        under = add("under.png", {300, 230}, holder, 0);
        moving = add("moving.png", {100, 250}, holder, 1);
        solid = add("solid.png", {300, 300}, holder, 2);
        add("badge.png", {30, 30}, solid, 1);   // see-through, over the solid square
        fading = add("fading.png", {600, 300}, holder, 3);
        over = add("fading.png", {680, 310}, holder, 4);   // see-through over see-through
    }
    Sprite* add(const std::string& file, Vec2 pos, Node* parent, int z) {
        Sprite* s = Sprite::create(file);
        s->setPosition(pos);
        parent->addChild(s, z);
        return s;
    }
    // Draws a frame with the moving square one point further on.
    void frame() {
        moving->setPosition(moving->getPosition() + Vec2(1, 0));
        draw();
    }
    std::vector<Color4B> pixels() {
        std::vector<Color4B> all;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x) all.push_back(renderer().pixelAt(x, y));
        return all;
    }
    Sprite* backdrop = nullptr;
    Node* holder = nullptr;
    Sprite *under = nullptr, *moving = nullptr, *solid = nullptr, *fading = nullptr, *over = nullptr;
};

TEST_F(KeptTest, StillChildrenAreDrawnAnewOnlyWhenOneOfThemChanges) {
    for (int i = 0; i < 3; ++i) frame();
    const uint64_t composed = renderer().keptPicturesComposed();
    const uint64_t shown = renderer().keptPicturesShown();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(renderer().keptPicturesComposed(), composed);
    // A kept picture for each still child, each frame.
    EXPECT_EQ(renderer().keptPicturesShown() - shown, 80u);

    struct Case {
        const char* change;
        std::function<void()> apply;
        uint64_t redrawn;
    } cases[] = {
        {"tinted", [&] { solid->setColor(Color3B(255, 0, 0)); }, 1},
        {"moved", [&] { fading->setPosition(610, 300); }, 1},
        {"faded", [&] { over->setOpacity(100); }, 1},
        {"hidden: left out, nothing to draw", [&] { over->setVisible(false); }, 0},
        {"a child added", [&] { add("solid.png", {20, 20}, solid, 0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const uint64_t before = renderer().keptPicturesComposed();
        c.apply();
        // The frame of the change draws the part as usual; the next one keeps it.
        frame();
        EXPECT_EQ(renderer().keptPicturesComposed(), before);
        frame();
        EXPECT_EQ(renderer().keptPicturesComposed(), before + c.redrawn);
        // Once more the next frame when a picture in it is drawn a new way (tinted, faded),
        // which is kept from its second frame on; then no more.
        frame();
        const uint64_t settled = renderer().keptPicturesComposed();
        EXPECT_LE(settled, before + 2 * c.redrawn);
        for (int i = 0; i < 8; ++i) frame();
        EXPECT_EQ(renderer().keptPicturesComposed(), settled);
    }
    // What is shown is what changed.
    EXPECT_PIXEL(300, 274, (Rgba{30, 0, 0}));
    EXPECT_PIXEL(300, 300, (Rgba{143, 0, 0}));   // the badge over it, tinted alike
}

TEST_F(KeptTest, TheFrameLooksAsTheChildrenDrawnOneByOne) {
    // The moving square passes over a still one and under others, each staying in its place.
    moving->setPosition(260, 250);
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_GT(renderer().keptPicturesShown(), 0u);
    const std::vector<Color4B> kept = pixels();
    renderer().setKeepingComposedChildren(false);
    const uint64_t shown = renderer().keptPicturesShown();
    draw();
    EXPECT_EQ(renderer().keptPicturesShown(), shown);
    const std::vector<Color4B> direct = pixels();
    ASSERT_EQ(kept.size(), direct.size());
    int worstCovered = 0, worstSeeThrough = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const int x = static_cast<int>(i % 1024), y = 575 - static_cast<int>(i / 1024);
        const int d = std::max({std::abs(kept[i].r - direct[i].r), std::abs(kept[i].g - direct[i].g),
                                std::abs(kept[i].b - direct[i].b), std::abs(kept[i].a - direct[i].a)});
        // Covered: the solid square (270..330, 270..330) with its see-through badge, and the
        // opaque end of a fading strip: what they show does not depend on what lies beneath.
        const bool covered = (x >= 272 && x < 328 && y >= 272 && y < 328) || (x == 727 && y >= 282 && y < 288);
        (covered ? worstCovered : worstSeeThrough) = std::max(covered ? worstCovered : worstSeeThrough, d);
    }
    EXPECT_EQ(worstCovered, 0);
    EXPECT_LE(worstSeeThrough, 2);
    // The moving square went on over the white one, and under the solid one.
    EXPECT_PIXEL(300, 230, kBlue);
    EXPECT_PIXEL(300, 274, (Rgba{30, 200, 90}));
}

TEST_F(KeptTest, AFrameDrawnAloneIsExactlyThePartsDrawnOneByOne) {
    // As a headless run draws only the frames it photographs: nothing kept yet, nothing approximate.
    draw();
    const std::vector<Color4B> first = pixels();
    renderer().setKeepingComposedChildren(false);
    draw();
    const std::vector<Color4B> direct = pixels();
    ASSERT_EQ(first.size(), direct.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differing += first[i].r != direct[i].r || first[i].g != direct[i].g || first[i].b != direct[i].b ||
                     first[i].a != direct[i].a;
    EXPECT_EQ(differing, 0u);
}

TEST_F(KeptTest, AClippingNodeKeepsCuttingItsChildrenWhileTheyAreKept) {
    ui::Panel* panel = ui::Panel::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(600, 100);
    panel->setClippingEnabled(true);
    panel->setKeepsChildrenComposed(true);
    scene->addChild(panel);
    Sprite* square = add("solid.png", {100, 50}, panel, 0);   // half of it outside the panel
    for (int i = 0; i < 10; ++i) draw();
    // The frame the square moves in draws it as usual, under the panel's clip all the same.
    square->setPosition(101, 50);
    draw();
    EXPECT_PIXEL(690, 150, (Rgba{30, 200, 90}));
    // Beyond the panel's right edge: the backdrop, not the square.
    EXPECT_PIXEL(710, 150, (Rgba{177, 188, 111}));
}

TEST_F(KeptTest, APictureTooBigToKeepDoesNotDrawItsPartAgainEachFrame) {
    // Turned and stretched past what the drawn-picture cache keeps (the arena's edge).
    Sprite* edge = add("solid.png", {500, 100}, holder, 5);
    edge->setScaleX(40.f);
    edge->setRotation(-90.f);
    for (int i = 0; i < 10; ++i) frame();
    const uint64_t composed = renderer().keptPicturesComposed();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(renderer().keptPicturesComposed(), composed);
}

TEST_F(KeptTest, ChildrenOfAGoneNodeAreForgotten) {
    frame();
    frame();
    EXPECT_GT(renderer().keptPicturesShown(), 0u);
    holder->removeFromParent();
    holder = nullptr;
    const uint64_t shown = renderer().keptPicturesShown();
    draw();
    draw();
    EXPECT_EQ(renderer().keptPicturesShown(), shown);
    // The backdrop alone.
    EXPECT_PIXEL(300, 300, (Rgba{75, 121, 63}));
}

} // namespace
} // namespace kite::test
