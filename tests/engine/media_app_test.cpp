// The platform loop: real headless runs through Application::run, and (opt-in, under a display
// such as xvfb-run) a window run of the demo layout with SDL input events.
#include <SDL.h>
#include <fstream>
#include <optional>
#include <sstream>
#include "engine/app/Application.h"
#include "engine/app/View.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Sprite.h"
#include "engine/platform/sdl/WindowView.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

// Launches a scene of one red sprite at the centre, or the demo layout.
class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        d->setView(std::unique_ptr<View>(createView("kite test", Rect(0, 0, 1024, 576), 1.f)));
        if (!d->getView()) return false;
        Scene* scene = Scene::create();
        if (layout.empty()) {
            Sprite* s = Sprite::create("red.png");
            s->setPosition(512, 288);
            scene->addChild(s);
        } else {
            root = ui::LayoutLoader::loadFromText(layout, "Demo.csb", nullptr);
            if (!root) return false;
            scene->addChild(root);
        }
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance()->startAnimation();
    }
    void applicationDidLeaveWindow() override { ++leaves; }
    std::string layout;
    Node* root = nullptr;
    int backgrounds = 0, foregrounds = 0, leaves = 0;
};

class AppTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture("red.png", 64, 64, kRed);
        director().setRenderer(nullptr);
    }
};

TEST_F(AppTest, HeadlessRunDrawsOnlyRequestedFramesOnAVirtualClock) {
    TestApp app;
    std::vector<uint64_t> hooks;
    std::vector<float> dts;
    int finished = 0;
    RunOptions options;
    options.headless = true;
    options.maxFrames = 5;
    options.frameHook = [&](uint64_t frame) {
        hooks.push_back(frame);
        if (frame > 0) dts.push_back(director().getDeltaTime());
        if (frame == 2) director().requestDraw();
    };
    options.onFinish = [&] {
        ++finished;
        Renderer* r = director().getRenderer();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isOffscreen());
        EXPECT_EQ(r->targetWidth(), 1024);
        EXPECT_EQ(r->targetHeight(), 576);
        EXPECT_EQ(r->framesDrawn(), 1u);
        EXPECT_TRUE(near(r->pixelAt(512, 288), kRed));
        EXPECT_TRUE(near(r->pixelAt(100, 100), kBlack));
        EXPECT_TRUE(r->saveScreenshot(dir + "/headless.png"));
        // No sound device and no audio thread in a headless run.
        EXPECT_NE(dynamic_cast<SilentAudioPlayer*>(&director().getAudio()), nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        ASSERT_NE(director().getView(), nullptr);
        EXPECT_EQ(director().getView()->getName(), "kite test");
    };
    EXPECT_EQ(app.run(options), 0);
    EXPECT_TRUE(app.isHeadless());
    EXPECT_EQ(hooks, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
    for (float dt : dts) EXPECT_EQ(dt, 1.0f / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(std::filesystem::exists(dir + "/headless.png"));
    // SDL resources are gone once the run is over.
    EXPECT_EQ(director().getRenderer(), nullptr);
    EXPECT_EQ(director().getView(), nullptr);
}

TEST_F(AppTest, HeadlessRunEndsWhenAskedAndDrawsEveryFrameWithDrawAll) {
    TestApp app;
    int hooks = 0;
    uint64_t drawn = 0;
    RunOptions options;
    options.headless = true;
    options.drawAll = true;
    options.frameHook = [&](uint64_t frame) {
        ++hooks;
        if (frame == 3) director().end();
    };
    options.onFinish = [&] { drawn = director().getRenderer()->framesDrawn(); };
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(hooks, 4);
    EXPECT_EQ(drawn, 4u);
}

TEST_F(AppTest, AFailedLaunchEndsTheRunWithAnError) {
    TestApp app;
    app.layout = "{ broken";
    bool finished = false;
    RunOptions options;
    options.headless = true;
    options.maxFrames = 3;
    options.onFinish = [&] { finished = true; };
    EXPECT_NE(app.run(options), 0);
    EXPECT_FALSE(finished);
}

// Window events posted in a frame hook take SDL's queue and are handled in that same frame, in a
// headless run as in a window: focus lost is "left the window"; minimised is that plus the
// background (frames stop, the music pauses); restored is the foreground (the music goes on,
// and only music the background paused). A second minimise changes nothing.
TEST_F(AppTest, PostedWindowEventsTakeTheWindowPathInAHeadlessRun) {
    struct Step {
        uint64_t frame;
        WindowEvent event;
        int leaves, backgrounds, foregrounds;
        bool animating;
    };
    struct Case {
        bool musicPlaying;
        std::vector<std::string> audio;
    } cases[] = {{true, {"music play bg.mp3 loop", "music pause", "music resume"}}, {false, {}}};
    const Step steps[] = {
        {2, WindowEvent::FocusLost, 1, 0, 0, true},   {3, WindowEvent::FocusGained, 1, 0, 0, true},
        {4, WindowEvent::Minimised, 2, 1, 0, false},  {6, WindowEvent::Minimised, 3, 1, 0, false},
        {8, WindowEvent::Restored, 3, 1, 1, true},    {9, WindowEvent::Restored, 3, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.musicPlaying ? "music playing" : "no music");
        TestApp app;
        RecordingAudioPlayer* audio = nullptr;
        RunOptions options;
        options.headless = true;
        options.maxFrames = 11;
        std::vector<std::string> failures;
        std::optional<uint64_t> first;
        // The Director counts frames across runs: steps count from this run's first frame.
        options.frameHook = [&](uint64_t total) {
            if (!first) first = total;
            const uint64_t frame = total - *first;
            if (frame == 1) {
                auto recorder = std::make_unique<RecordingAudioPlayer>();
                audio = recorder.get();
                director().setAudio(std::move(recorder));
                if (c.musicPlaying) audio->playBackgroundMusic("bg.mp3", true);
            }
            for (const Step& s : steps) {
                // What the previous frame's event did is seen at the start of the next one.
                if (frame == s.frame + 1 &&
                    (app.leaves != s.leaves || app.backgrounds != s.backgrounds ||
                     app.foregrounds != s.foregrounds || director().isAnimating() != s.animating))
                    failures.push_back("after the event of frame " + std::to_string(s.frame));
                if (frame == s.frame && !Application::postWindowEvent(s.event))
                    failures.push_back("no queue at frame " + std::to_string(s.frame));
            }
        };
        std::vector<std::string> calls;
        // The player goes with the run.
        options.onFinish = [&] { calls = audio ? audio->calls() : std::vector<std::string>{"no recorder"}; };
        EXPECT_EQ(app.run(options), 0);
        EXPECT_EQ(failures, std::vector<std::string>{});
        EXPECT_EQ(calls, c.audio);
        // Once the run is over there is no queue to post to.
        EXPECT_FALSE(Application::postWindowEvent(WindowEvent::FocusLost));
    }
}

// Opt-in: KITE_WINDOW_TEST=1 xvfb-run -a env SDL_VIDEODRIVER=x11 engine_tests --gtest_filter='*Window*'
TEST_F(AppTest, WindowRunOfTheDemoLayoutTakesMouseInputAndBackgroundEvents) {
    if (!std::getenv("KITE_WINDOW_TEST")) GTEST_SKIP() << "set KITE_WINDOW_TEST=1 with a display to run";
    writeDemoPictures();
    std::ifstream in(std::string(BREVON_SOURCE_DIR) + "/tests/engine/data/demo_layout.json");
    std::stringstream text;
    text << in.rdbuf();
    TestApp app;
    app.layout = text.str();
    int clicks = 0;
    std::string title;
    uint64_t start = 0, end = 0;
    int backgroundsBefore = 0, foregroundsBefore = 0;
    RunOptions options;
    options.maxFrames = 90;
    options.frameHook = [&](uint64_t frame) {
        auto* view = dynamic_cast<WindowView*>(director().getView());
        ASSERT_NE(view, nullptr);
        if (frame == 0) {
            title = SDL_GetWindowTitle(view->window());
            auto* button = dynamic_cast<ui::Button*>(app.root->getChildByName("panel_buttons")->getChildByName("btn_start"));
            ASSERT_NE(button, nullptr);
            button->addClickEventListener([&](Ref*) { ++clicks; });
            start = SDL_GetTicks64();
        }
        // btn_start sits at design (387, 240): window pixels (387, 336) at 1024 x 576.
        SDL_Event e{};
        if (frame == 5 || frame == 6) {
            e.type = frame == 5 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 387;
            e.button.y = 336;
            e.button.windowID = SDL_GetWindowID(view->window());
            SDL_PushEvent(&e);
        }
        // NOTE: X11 may hide and show a new window once while mapping it; count from here.
        if (frame == 10) {
            backgroundsBefore = app.backgrounds;
            foregroundsBefore = app.foregrounds;
        }
        if (frame == 10 || frame == 12) {
            e.type = SDL_WINDOWEVENT;
            e.window.event = frame == 10 ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
            e.window.windowID = SDL_GetWindowID(view->window());
            SDL_PushEvent(&e);
        }
    };
    options.onFinish = [&] {
        end = SDL_GetTicks64();
        EXPECT_TRUE(director().getRenderer()->saveScreenshot(std::string(BREVON_BINARY_DIR) + "/media_window_demo.png"));
    };
    EXPECT_EQ(app.run(options), 0);
    EXPECT_FALSE(app.isHeadless());
    EXPECT_EQ(title, "kite test");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(app.backgrounds - backgroundsBefore, 1);
    EXPECT_EQ(app.foregrounds - foregroundsBefore, 1);
    // A figure for the reader, not a check: 90 frames at 60 fps are about 1.5 s.
    std::printf("window run: %llu ms for 90 frames\n", static_cast<unsigned long long>(end - start));
}

} // namespace
} // namespace kite::test

namespace kite::test {
namespace {

TEST(RendererChoiceTest, MesaSoftwareRasterisersAreRecognised) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Renderer::isSoftwareGl(c.name), c.software) << c.name;
}

// Opt-in like the window run above. Under Xvfb the only OpenGL is llvmpipe (a software
// rasteriser) or there is no GPU at all: left to itself the window draws in software; forced
// either way it does as told.
TEST_F(AppTest, WindowRunDrawsInSoftwareWithoutARealGpuOrAsForced) {
    if (!std::getenv("KITE_WINDOW_TEST")) GTEST_SKIP() << "set KITE_WINDOW_TEST=1 with a display to run";
    const struct {
        RendererChoice choice;
        bool software;
    } cases[] = {{RendererChoice::Automatic, true}, {RendererChoice::Software, true}, {RendererChoice::Accelerated, false}};
    for (const auto& c : cases) {
        TestApp app;
        RunOptions options;
        options.maxFrames = 3;
        options.renderer = c.choice;
        bool software = !c.software;
        Color4B centre{};
        // Asking once makes the window keep each frame from then on (read before it is shown).
        options.frameHook = [&](uint64_t frame) {
            if (frame == 1) director().getRenderer()->pixelAt(0, 0);
        };
        options.onFinish = [&] {
            software = director().getRenderer()->isSoftware();
            centre = director().getRenderer()->pixelAt(512, 288);
        };
        EXPECT_EQ(app.run(options), 0) << (logged.empty() ? "" : logged.back());
        EXPECT_EQ(software, c.software) << static_cast<int>(c.choice);
        EXPECT_TRUE(near(centre, kRed)) << show(centre);
    }
}

} // namespace
} // namespace kite::test
