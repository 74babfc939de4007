#include "engine/app/Application.h"
#include <SDL.h>
#include <algorithm>
#include <memory>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/DeferredAudioPlayer.h"
#include "engine/audio/SdlAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/WindowView.h"

namespace kite {
namespace {

// The one application of the process (set while it exists).
Application* g_application = nullptr;

constexpr int kOffscreenWidth = 1024, kOffscreenHeight = 576;
constexpr float kMaxFrameTime = 0.25f;
constexpr float kHeadlessFrameTime = 1.0f / 60;
// While in the background the loop wakes this often to run the main-thread queue.
constexpr int kBackgroundWaitMs = 100;

// The sound device opens beside the first frames, not before them.
std::unique_ptr<AudioPlayer> openAudio() {
    // SDL's audio is started by the loop on the main thread; the thread only opens the device.
    // SdlAudioPlayer says why when there is none; the application then goes on silently.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return std::make_unique<SilentAudioPlayer>();
    return std::make_unique<DeferredAudioPlayer>([]() -> std::unique_ptr<AudioPlayer> { return SdlAudioPlayer::openDevice(); });
}

} // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

View* Application::createView(const std::string& name, const Rect& rect, float frameZoom) {
    Director* director = Director::getInstance();
    Application* app = g_application;
    if (!app || app->headless_) {
        std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(kOffscreenWidth, kOffscreenHeight);
        if (!renderer) return nullptr;
        auto* view = new View(name, Size(static_cast<float>(kOffscreenWidth), static_cast<float>(kOffscreenHeight)));
        director->setRenderer(std::move(renderer));
        // Headless runs never reach a sound card, and run no audio thread at all.
        director->setAudio(std::make_unique<SilentAudioPlayer>());
        return view;
    }
    int w = app->windowWidth_, h = app->windowHeight_;
    if (w <= 0 || h <= 0) {
        const float zoom = frameZoom > 0.f ? frameZoom : 1.f;
        w = std::max(1, static_cast<int>(rect.size.width * zoom));
        h = std::max(1, static_cast<int>(rect.size.height * zoom));
    }
    WindowView* view = WindowView::create(name, w, h);
    if (!view) return nullptr;
    std::unique_ptr<Renderer> renderer = Renderer::createForWindow(view->window(), app->rendererChoice_);
    if (!renderer) {
        delete view;
        return nullptr;
    }
    director->setRenderer(std::move(renderer));
    director->setAudio(openAudio());
    return view;
}

void Application::enterBackground() {
    if (background_) return;
    background_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    applicationWillEnterForeground();
}

int Application::run(const RunOptions& options) {
    headless_ = options.headless;
    background_ = false;
    windowWidth_ = options.windowWidth;
    windowHeight_ = options.windowHeight;
    rendererChoice_ = options.renderer;
    Director* director = Director::getInstance();
    director->setFrameHook(options.frameHook);
    if (headless_) {
        director->setDrawEveryFrame(options.drawAll);
        // Events only: scripted keys and the virtual pad come through SDL's queue.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
            logf("platform", "no event queue, scripted keys and pads are lost: %s", SDL_GetError());
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            logf("platform", "no display: %s", SDL_GetError());
            director->setFrameHook(nullptr);
            return 1;
        }
        director->setDrawEveryFrame(true);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            logf("platform", "game controllers cannot be used: %s", SDL_GetError());
        // Only the device opens beside the first frames (see openAudio).
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) logf("audio", "no audio (%s); sound is off", SDL_GetError());
    }
    initGLContextAttrs();
    const bool launched = applicationDidFinishLaunching();
    if (launched && !director->getView())
        director->setView(std::unique_ptr<View>(createView("kite", Rect(0, 0, 1024, 576), 1.f)));
    int rc = 1;
    if (!launched) {
        logf("platform", "the application did not launch");
    } else if (!director->getView() || !director->getRenderer()) {
        logf("platform", "no view to draw into");
    } else {
        rc = headless_ ? runHeadless(options) : runWindow(options);
        if (options.onFinish) options.onFinish();
    }
    // SDL resources go before SDL itself; the scene and the caches stay for the caller.
    director->setFrameHook(nullptr);
    director->setRenderer(nullptr);
    director->setAudio(nullptr);
    director->setView(nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(headless_ ? SDL_INIT_EVENTS : SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return rc;
}

// Input that a frame hook queued (scripted keys, the virtual pad) is handled within that frame,
// right after the hook, as scripted touches are.
void Application::handleInputAfterHook(const RunOptions& options, const std::function<void()>& pump) {
    Director::getInstance()->setFrameHook([hook = options.frameHook, pump](uint64_t frame) {
        if (hook) hook(frame);
        pump();
    });
}

int Application::runHeadless(const RunOptions& options) {
    Director* director = Director::getInstance();
    SdlInput input(true);
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (director->getView()) input.handle(e, *director->getView(), director->getEventDispatcher());
        }
    };
    handleInputAfterHook(options, pump);
    for (int64_t frame = 0; !director->isEndRequested() && (options.maxFrames < 0 || frame < options.maxFrames);
         ++frame) {
        pump();
        director->stepFrame(kHeadlessFrameTime);
    }
    director->setFrameHook(options.frameHook);
    return 0;
}

int Application::runWindow(const RunOptions& options) {
    Director* director = Director::getInstance();
    auto* view = dynamic_cast<WindowView*>(director->getView());
    SdlInput input;
    bool quit = false;

    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                input.cancelAll(director->getEventDispatcher());
                enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                enterForeground();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (view) view->syncFrameSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                input.cancelAll(director->getEventDispatcher());
                break;
            default:
                break;
            }
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The GPU copies of the pictures are gone; they are made again at the next draw.
            director->getTextureCache().invalidateAll();
            return;
        case SDL_KEYDOWN:
            if (!e.key.repeat && view &&
                (e.key.keysym.sym == SDLK_F11 ||
                 (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
                view->toggleFullscreen();
                if (e.key.keysym.sym == SDLK_RETURN) return;
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) return;
            break;
        default:
            break;
        }
        if (director->getView()) input.handle(e, *director->getView(), director->getEventDispatcher());
    };

    handleInputAfterHook(options, [&] {
        SDL_Event e;
        while (!quit && SDL_PollEvent(&e)) handle(e);
    });

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double last = seconds();
    double deadline = last;
    for (int64_t frame = 0;
         !quit && !director->isEndRequested() && (options.maxFrames < 0 || frame < options.maxFrames); ++frame) {
        SDL_Event e;
        if (!director->isAnimating()) {
            // Background: sleep on the event queue; only the main-thread queue runs.
            if (SDL_WaitEventTimeout(&e, kBackgroundWaitMs)) handle(e);
            while (SDL_PollEvent(&e)) handle(e);
            director->stepFrame(0.f);
            last = deadline = seconds();
            continue;
        }
        while (SDL_PollEvent(&e)) handle(e);
        if (quit) break;
        if (auto* audio = dynamic_cast<DeferredAudioPlayer*>(&director->getAudio())) audio->poll();
        const double now = seconds();
        const float dt = std::clamp(static_cast<float>(now - last), 0.f, kMaxFrameTime);
        last = now;
        director->stepFrame(dt);

        // Never faster than the animation interval: an application may move by frames, not seconds.
        const double interval = director->getAnimationInterval();
        deadline += interval;
        const double after = seconds();
        if (after > deadline + interval) {
            deadline = after;  // fell behind (a long frame): start a fresh schedule
            continue;
        }
        const double wait = deadline - after;
        // With vsync the present already waited; sleep only when the display runs faster.
        Renderer* renderer = director->getRenderer();
        const double minSleep = renderer && renderer->hasVsync() ? 0.002 : 0.0;
        if (wait > minSleep) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    director->setFrameHook(options.frameHook);
    return 0;
}

} // namespace kite
