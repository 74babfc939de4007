// The platform interface: every backend of this build implements all of it (checked when this
// file compiles), and the null backend runs the engine with no window and no pixel, counting
// what it is asked.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "BackendCheck.h"
#include "core_fixture.h"
#include "engine/app/Application.h"
#include "engine/app/View.h"
#include "engine/media/Renderer.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/platform/null/NullBackend.h"
#include "engine/platform/sdl/SdlBackend.h"

static_assert(kite::check::assertComplete<kite::SdlBackend>());
static_assert(kite::check::assertComplete<kite::NullBackend>());

namespace kite::test {
namespace {

class NullBackendTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto platform = std::make_unique<NullPlatform>();
        null = platform.get();
        director().setPlatform(std::move(platform));
    }
    void TearDown() override {
        // The null backend's pictures go with the caches before the build's own backend is back.
        CoreTest::TearDown();
        director().setPlatform(makePlatform());
    }
    const NullCounts& counts() const { return null->counts(); }
    NullPlatform* null = nullptr;
};

Texture* whitePicture(int w, int h) {
    const std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
    return Texture::createFromPixels(rgba.data(), w, h, "white");
}

// Launches a scene of one sprite on the design area and one far off it.
class TwoSpriteApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        Texture* picture = whitePicture(8, 8);
        Sprite* seen = Sprite::createWithTexture(picture);
        seen->setPosition(Vec2(100, 100));
        Sprite* away = Sprite::createWithTexture(picture);
        away->setPosition(Vec2(5000, 100));
        scene->addChild(seen);
        scene->addChild(away);
        Director::getInstance()->replaceScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(NullBackendTest, ARunDrawsEveryFrameItIsAskedForAndCullsWhatIsOffTheTarget) {
    TwoSpriteApp app;
    RunOptions options;
    options.maxFrames = 5;
    options.drawAll = true;
    std::vector<uint64_t> hooked;
    options.frameHook = [&](uint64_t frame) { hooked.push_back(frame); };
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(hooked, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(counts().runs, 1u);
    EXPECT_EQ(counts().viewsMade, 1u);
    EXPECT_EQ(counts().framesRun, 5u);
    // One quad a frame: the sprite off the design area never reaches the device.
    EXPECT_EQ(counts().framesShown, 5u);
    EXPECT_EQ(counts().quads, 5u);
    // The run leaves no view or renderer behind.
    EXPECT_EQ(director().getView(), nullptr);
    EXPECT_EQ(director().getRenderer(), nullptr);
}

TEST_F(NullBackendTest, APictureFileGivesItsDeclaredSizeAndNoPixels) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("null_backend_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A PNG signature and its header chunk, 37 x 21; nothing after it is ever decoded.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 37, 0, 0, 0, 21, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(dir / "a.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    std::ofstream(dir / "b.png") << "not a picture";
    std::string error;
    RefPtr<Texture> picture = Texture::createFromFile((dir / "a.png").string(), "a", error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->pixelsWide(), 37);
    EXPECT_EQ(picture->pixelsHigh(), 21);
    EXPECT_EQ(counts().picturesDecoded, 1u);
    EXPECT_EQ(Texture::createFromFile((dir / "b.png").string(), "b", error), nullptr);
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(NullBackendTest, ScriptedInputIsTakenAndCountedAndThereIsNoWindowToPostTo) {
    std::unique_ptr<InputInjector> input = InputInjector::make();
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->key(KeyCode::Space, true));
    EXPECT_TRUE(input->plugPad());
    EXPECT_TRUE(input->isPadPlugged());
    EXPECT_TRUE(input->unplugPad());
    EXPECT_FALSE(input->isPadPlugged());
    EXPECT_EQ(counts().inputs, 3u);
    EXPECT_FALSE(Application::postWindowEvent(WindowEvent::Minimised));
    EXPECT_EQ(counts().windowEvents, 1u);
}

// Draws a solid rectangle inside a clip of the given box.
class ClippedSolid : public Node {
public:
    ClippedSolid(float clipW, float clipH) : clipW_(clipW), clipH_(clipH) {}
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override {
        renderer.pushClip(world, clipW_, clipH_);
        renderer.drawSolid(world, 50, 50, r, g, b, a);
    }

private:
    float clipW_, clipH_;
};

TEST_F(NullBackendTest, TheRendererCullsAgainstTheInnermostClipBeforeTheDeviceSeesAQuad) {
    director().setRenderer(Renderer::createOffscreen(1024, 576));
    Renderer& renderer = *director().getRenderer();
    RefPtr<Node> open = new ClippedSolid(100, 100);
    open->autorelease();
    RefPtr<Node> shut = new ClippedSolid(0, 0);
    shut->autorelease();
    scene->addChild(open.get());
    frames(1);
    EXPECT_EQ(counts().solids, 1u);
    EXPECT_EQ(renderer.quadsDrawn(), 1u);
    scene->removeChild(open.get());
    scene->addChild(shut.get());
    frames(1);
    EXPECT_EQ(counts().solids, 1u);
    EXPECT_EQ(renderer.quadsDrawn(), 0u);
    // Each frame pushed its clip and the renderer popped it after the node.
    EXPECT_EQ(counts().clips, 4u);
}

TEST(PixelRectTest, IntersectionKeepsTheCommonPartAndIsEmptyWhenTheyDoNotMeet) {
    struct Case {
        PixelRect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, {20, 10, 200, 20}, {20, 10, 80, 20}},
        {{10, 10, 30, 30}, {0, 0, 100, 100}, {10, 10, 30, 30}},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}},
        {{0, 0, 10, 10}, {50, 50, 10, 10}, {50, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect got = c.a.intersection(c.b);
        EXPECT_EQ(got, c.expected) << got.x << "," << got.y << " " << got.w << "x" << got.h;
        EXPECT_EQ(got.empty(), c.expected.w <= 0 || c.expected.h <= 0);
        EXPECT_EQ(c.b.intersection(c.a), got);
    }
}

} // namespace
} // namespace kite::test
