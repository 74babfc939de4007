// The desktop backend of the application: SDL2, a window or headless (see Application.h).
#include "engine/platform/sdl/SdlAppLoop.h"
#include <chrono>
#include <thread>
#include <SDL.h>
#include <algorithm>
#include <memory>
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FixedStepClock.h"
#include "engine/app/View.h"
#include "engine/audio/DeferredAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/WindowView.h"

namespace kite {
namespace {

constexpr int kOffscreenWidth = 1024, kOffscreenHeight = 576;
constexpr float kMaxFrameTime = 0.25f;
constexpr float kHeadlessFrameTime = 1.0f / 60;
// Steps one drawn frame may catch up on: a game step costs microseconds and a drawn frame
// milliseconds, so even 7.5 frames a second (a slow phone drawing a large screen) play at full
// speed, while a real stall (a debugger, a swapped-out tab) is dropped, not replayed.
constexpr int kMaxStepsPerFrame = 8;
// While in the background the loop wakes this often to run the main-thread queue.
constexpr int kBackgroundWaitMs = 100;
// A window whose frame came out unchanged this many frames running rests on the event queue:
// it wakes on input or after kStillWaitMs, then runs the steps owed meanwhile in one frame (at
// most kMaxStepsPerFrame of them, so the wait stays below that many steps).
constexpr int kStillFramesBeforeRest = 30;
constexpr int kStillWaitMs = 100;
static_assert(kStillWaitMs * 60 < kMaxStepsPerFrame * 1000, "a rest must not cost play time");

} // namespace

void SdlAppLoop::setGLContextAttrs(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alpha);
    // SDL would otherwise give a depth buffer that 2D drawing never reads.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

View* SdlAppLoop::createView(const std::string& name, const Rect& rect, float frameZoom) {
    Director* director = Director::getInstance();
    Application* app = Application::getInstance();
    if (!app || app->isHeadless()) {
        std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(kOffscreenWidth, kOffscreenHeight);
        if (!renderer) return nullptr;
        auto* view = new View(name, Size(static_cast<float>(kOffscreenWidth), static_cast<float>(kOffscreenHeight)));
        director->setRenderer(std::move(renderer));
        // Headless runs never reach a sound card, and run no audio thread at all.
        director->setAudio(std::make_unique<SilentAudioPlayer>());
        return view;
    }
    int w = window_.width, h = window_.height;
    if (w <= 0 || h <= 0) {
        const float zoom = frameZoom > 0.f ? frameZoom : 1.f;
        w = std::max(1, static_cast<int>(rect.size.width * zoom));
        h = std::max(1, static_cast<int>(rect.size.height * zoom));
    }
    WindowView* view = WindowView::create(name, w, h, window_.fullscreen);
    if (!view) return nullptr;
    view->setMinimumSize(window_.minWidth, window_.minHeight);
    if (!window_.iconFile.empty()) view->setIcon(window_.iconFile);
    std::unique_ptr<SdlRenderDevice> device = SdlRenderDevice::forWindow(view->window(), window_.renderer);
    if (!device) {
        delete view;
        return nullptr;
    }
    auto renderer = std::make_unique<Renderer>(std::move(device));
    // A still screen (paused, a menu at rest) keeps its last frame on the window.
    renderer->setSkipUnchangedFrames(true);
    director->setRenderer(std::move(renderer));
    director->setAudio(director->getPlatform().openAudio());
    return view;
}

bool SdlAppLoop::postWindowEvent(WindowEvent event) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (event) {
    case WindowEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowEvent::Minimised: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowEvent::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    }
    if (auto* view = dynamic_cast<WindowView*>(Director::getInstance()->getView()))
        e.window.windowID = SDL_GetWindowID(view->window());
    e.window.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}

bool SdlAppLoop::startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError("platform", "no display to open a window on: %s", SDL_GetError());
        noDisplay_ = true;
        return false;
    }
    // NOTE: with no display SDL falls back to a driver that shows nothing (offscreen, dummy);
    // a window there is invisible and would spin on. Only when asked for by name is it used.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        logError("platform", "no display to open a window on (SDL found only its \"%s\" driver)", name.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        noDisplay_ = true;
        return false;
    }
    return true;
}

int SdlAppLoop::run(Application& app, const RunOptions& options) {
    const bool headless = options.headless;
    noDisplay_ = false;
    lastWindow_ = WindowState{};
    window_ = WindowOptions{options.windowWidth, options.windowHeight, options.fullscreen, options.minWindowWidth,
                            options.minWindowHeight, options.iconFile, options.renderer};
    Director* director = Director::getInstance();
    if (headless) {
        // No video: the queue only, for scripted window events, keys and the virtual pad.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            logError("platform", "SDL events cannot start: %s", SDL_GetError());
            return 1;
        }
        director->setDrawEveryFrame(options.drawAll);
    } else {
        if (!startVideo()) return 1;
        director->setDrawEveryFrame(true);
        // Only the device opens beside the first frames (see SdlPlatform::openAudio).
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) logWarning("audio", "no audio (%s); sound is off", SDL_GetError());
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        logWarning("platform", "game controllers cannot be used: %s", SDL_GetError());
    director->setFrameHook(options.frameHook);
    int rc = 1;
    {
        // Headless runs take only virtual pads: a pad plugged into the machine must not steer a
        // scripted run. The pads close here, before SDL's subsystems quit.
        SdlEvents events(app, headless);
        director->setEventPump([&events] { events.pollAll(); });
        app.initGLContextAttrs();
        const bool launched = app.applicationDidFinishLaunching();
        if (launched && !director->getView())
            director->setView(std::unique_ptr<View>(createView("kite", Rect(0, 0, 1024, 576), 1.f)));
        if (!launched) {
            logError("platform", "the application did not launch");
        } else if (!director->getView() || !director->getRenderer()) {
            logError("platform", "no view to draw into");
        } else {
            rc = headless ? runHeadless(options, events) : runWindow(options, events);
            if (auto* view = dynamic_cast<WindowView*>(director->getView()))
                lastWindow_ = WindowState{view->windowedWidth(), view->windowedHeight(), view->isFullscreen()};
            if (options.onFinish) options.onFinish();
        }
        director->setFrameHook(nullptr);
        director->setEventPump(nullptr);
    }
    // SDL resources go before SDL itself; the scene and the caches stay for the caller.
    director->setRenderer(nullptr);
    director->setAudio(nullptr);
    director->setView(nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(headless ? SDL_INIT_EVENTS : SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return rc;
}

int SdlAppLoop::runHeadless(const RunOptions& options, SdlEvents& events) {
    Director* director = Director::getInstance();
    auto next = std::chrono::steady_clock::now();
    const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kHeadlessFrameTime));
    for (int64_t frame = 0; !events.quitRequested() && !director->isEndRequested() &&
                            (options.maxFrames < 0 || frame < options.maxFrames);
         ++frame) {
        director->stepFrame(kHeadlessFrameTime);
        if (!options.realTime) continue;
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

int SdlAppLoop::runWindow(const RunOptions& options, SdlEvents& events) {
    Director* director = Director::getInstance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    // The game runs on fixed steps of the animation interval, whatever the display's rate.
    FixedStepClock clock(director->getAnimationInterval(), kMaxStepsPerFrame);
    // With vsync the present waits for the display: frames are paced by it (drawn at 90 or 144 Hz
    // where the screen has that), and only a faster one is held to the animation interval.
    Renderer* renderer = director->getRenderer();
    const bool vsync = renderer && renderer->hasVsync();
    double displayInterval = 0.0;
    if (auto* view = dynamic_cast<WindowView*>(director->getView())) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(view->window());
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            displayInterval = 1.0 / mode.refresh_rate;
    }
    double last = seconds();
    double deadline = last;
    int stillFrames = 0;
    for (int64_t frame = 0; !events.quitRequested() && !director->isEndRequested() &&
                            (options.maxFrames < 0 || frame < options.maxFrames);
         ++frame) {
        if (!director->isAnimating()) {
            // Background: sleep on the event queue; only the main-thread queue runs.
            events.waitAndPollAll(kBackgroundWaitMs);
            director->stepFrame(0.f);
            last = deadline = seconds();
            clock.reset();
            stillFrames = 0;
            continue;
        }
        events.pollAll();
        if (events.quitRequested()) break;
        if (auto* audio = dynamic_cast<DeferredAudioPlayer*>(&director->getAudio())) audio->poll();
        const double now = seconds();
        clock.setStep(director->getAnimationInterval());
        const int steps = clock.advance(std::clamp(now - last, 0.0, static_cast<double>(kMaxFrameTime)));
        last = now;
        const uint64_t skippedBefore = renderer ? renderer->framesSkipped() : 0;
        director->stepFrame(static_cast<float>(clock.step()), steps);
        stillFrames = renderer && renderer->framesSkipped() != skippedBefore ? stillFrames + 1 : 0;

        double interval = director->getAnimationInterval();
        if (vsync && displayInterval > 0.0) interval = std::min(interval, displayInterval);
        deadline += interval;
        const double after = seconds();
        if (stillFrames >= kStillFramesBeforeRest && (!options.mayRest || options.mayRest())) {
            // Nothing on screen changes: no reason to wake 60 times a second to find that out.
            events.waitAndPollAll(kStillWaitMs);
            const double woke = seconds();
            // The frames not run meanwhile count toward the frame limit, which stays a time.
            frame += static_cast<int64_t>((woke - after) / interval);
            deadline = woke;
            continue;
        }
        if (after > deadline + interval) {
            deadline = after;  // fell behind (a long frame): start a fresh schedule
            continue;
        }
        const double wait = deadline - after;
        // With vsync the present already waited; sleep only when the display runs faster.
        const double minSleep = vsync ? 0.002 : 0.0;
        if (wait > minSleep) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
}

} // namespace kite
