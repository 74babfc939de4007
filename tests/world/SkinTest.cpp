// A ball's skin frames: the frame search, the arena ball's animation and the shop preview.
#include "WorldFixture.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/scene/Scheduler.h"
#include "engine/ui/ImageView.h"
#include "world/BallSkinSprite.h"
#include "world/SnakeBody.h"

using namespace worldtest;

namespace {

constexpr double kPiD = std::numbers::pi;

// A resource root with the real folders plus "extra", which holds made-up skins:
// 90 has frames 1, 2 and 4 (a gap), 91 has ten frames, 92 only frame 1.
class SkinTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one has to
        // check before it builds on a half-made environment.
        if (HasFatalFailure()) return;
        namespace fs = std::filesystem;
        root = testsupport::makeScratchDir("skins");
        ASSERT_FALSE(root.empty());
        for (const std::string& dir : gametest::resourceFolders())
            fs::create_directory_symlink(fs::path(BREVON_RESOURCE_DIR) / dir, root / dir);
        fs::create_directory(root / "extra");
        // Every made-up frame is a copy of this one picture. Only the file names differ, so the
        // tests compare names, not pixels.
        const fs::path frame = fs::path(BREVON_RESOURCE_DIR) / "skin" / "ball_skin_1_1.png";
        auto add = [&](int skin, int n) {
            fs::copy_file(frame, root / "extra" / ("ball_skin_" + std::to_string(skin) + "_" + std::to_string(n) + ".png"));
        };
        for (int n : {1, 2, 4}) add(90, n);
        for (int n = 1; n <= 10; ++n) add(91, n);
        add(92, 1);
        // Done after the base SetUp, which selects the generated resources, so that this root is
        // the one in force during the test.
        kite::Resources::instance().setRoot(root.string());
        kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin", "extra"});
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ec;
        // remove_all deletes symbolic links without following them, so the real resource folders
        // are left alone. The error_code form reports a failure without throwing.
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

std::string pictureOf(kite::Sprite* s) { return s->getTexture() ? s->getTexture()->getName() : "<none>"; }

} // namespace

TEST_F(SkinTest, FrameSearchStopsAtTheFirstMissingPictureOrAfterNine) {
    struct Case { int skin; size_t frames; };
    // 90 gives 2 because the gap at 3 hides frame 4, 91 gives 9 although ten files exist, and 99
    // has no files, so its list is empty.
    const Case cases[] = {{4, 4}, {8, 9}, {3, 1}, {90, 2}, {91, 9}, {92, 1}, {99, 0}};
    for (const Case& c : cases) {
        const std::vector<std::string> names = SnakeBody::findSkinFrames(c.skin);
        ASSERT_EQ(names.size(), c.frames) << c.skin;
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], "ball_skin_" + std::to_string(c.skin) + "_" + std::to_string(i + 1) + ".png");
    }
    EXPECT_EQ(SnakeBody::findSkinFrames(12)[2], "ball_skin_12_3.png");
}

TEST_F(SkinTest, BallShowsFrameOneTwiceThenCyclesAndHoldsTheLastFrameOneStep) {
    SnakeBody* ball = SnakeBody::createSnakeBody({10, 20}, -1, 4, 1);
    ASSERT_NE(ball, nullptr);
    scene->addChild(ball);
    // The pictures are those of skin 4 while the skin index is 1, so the index is not the number
    // used in the file names.
    EXPECT_EQ(ball->getSkinIndex(), 1);
    EXPECT_EQ(ball->getLocalZOrder(), -1);
    EXPECT_EQ(ball->getPosition(), kite::Vec2(10, 20));
    ASSERT_EQ(ball->getChildrenCount(), 1u);
    auto* face = dynamic_cast<kite::Sprite*>(ball->getChildren()[0]);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(pictureOf(face), "skin_faceto.png");
    EXPECT_EQ(face->getPosition(), kite::Vec2(128, 128));
    EXPECT_EQ(pictureOf(ball), "ball_skin_4_1.png");

    // Four frames: 1, 1, 2, 3, 4, 4, 1, 2 ... on the 0.2 s timer.
    // Sampled half-way between ticks, so that timer rounding cannot shift the count.
    const char* expected[] = {"1", "2", "3", "4", "4", "1", "2", "3", "4", "4", "1"};
    // Twelve frames make one tick. With these 6 in front, the first sample falls at frame 18,
    // after one tick, and the second at frame 30, after two.
    step(6);
    for (const char* n : expected) {
        step(12);
        EXPECT_EQ(pictureOf(ball), std::string("ball_skin_4_") + n + ".png");
    }

    ball->setSnakeScale(0.5f);
    EXPECT_EQ(ball->getScale(), 0.5f);
}

TEST_F(SkinTest, SingleFrameBallDoesNotAnimateAndMissingSkinKeepsThePlaceholder) {
    SnakeBody* still = SnakeBody::createSnakeBody({0, 0}, -1, 92, 1);
    ASSERT_NE(still, nullptr);
    scene->addChild(still);
    // Long enough for two ticks of the 0.2 s timer, so a ball that did animate would have a
    // counter above 0.
    step(30);
    EXPECT_EQ(pictureOf(still), "ball_skin_92_1.png");
    EXPECT_EQ(still->getFrameCounter(), 0);

    SnakeBody* missing = SnakeBody::createSnakeBody({0, 0}, -1, 99, 1);
    // A skin without pictures still yields a ball, not null; callers tell it apart by the
    // placeholder flag and the empty name list.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_TRUE(missing->getFrameNames().empty());
}

TEST_F(SkinTest, ShopPreviewAnimatesOnlyWhileSelectedAndReturnsToFrameOne) {
    kite::ui::ImageView* view = kite::ui::ImageView::create();
    scene->addChild(view);
    BallSkinSprite* preview = BallSkinSprite::create(90, view);
    ASSERT_NE(preview, nullptr);
    view->addChild(preview);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png");
    step(30);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png") << "not selected: no animation";

    preview->setSelect(true);
    const char* expected[] = {"1", "2", "2", "1", "2"};
    // The preview ticks every 6 frames, twice as fast as the arena ball. Samples fall at frames 9,
    // 15, 21 and so on, 3 frames away from a tick.
    step(3);
    for (const char* n : expected) {
        step(6);
        EXPECT_EQ(view->getTextureFile(), std::string("ball_skin_90_") + n + ".png");
    }
    // The sixth tick holds frame 2. Deselecting from a frame other than 1 is what makes the jump
    // back to frame 1 visible.
    step(6);
    ASSERT_EQ(view->getTextureFile(), "ball_skin_90_2.png");
    preview->setSelect(false);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png");
    step(30);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png");

    // A single-frame skin starts no timer even when selected.
    preview->initSprite(92);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_92_1.png");
    preview->setSelect(true);
    EXPECT_FALSE(preview->isScheduled("BallSkinSprite.updateImg"));
}
