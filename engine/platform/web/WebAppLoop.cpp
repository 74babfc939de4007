// The browser backend of the application: the page's canvas is the view, the browser drives
// the frames (requestAnimationFrame, at the display's rate), each frame runs the fixed game
// steps that real time owes (FixedStepClock, as on the desktop), html5 events are the input, and
// the page going hidden is the background. Held upright the loop stops (the page shows its
// notice instead of the game). The page's shell sizes the canvas; the view follows its size.
#include "engine/platform/web/WebAppLoop.h"
#include <emscripten.h>
#include <emscripten/html5.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <vector>
#include <memory>
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FixedStepClock.h"
#include "engine/app/View.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchTracker.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/Renderer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Storage.h"
#include "engine/platform/web/WebGlDevice.h"
#include "engine/platform/web/WebGamepads.h"

namespace kite {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kMaxFrameTime = 0.25;
// Steps one drawn frame may catch up on: a game step costs microseconds and a drawn frame
// milliseconds, so even 7.5 frames a second (a slow phone drawing a large screen) play at full
// speed, while a real stall (a debugger, a swapped-out tab) is dropped, not replayed.
constexpr int kMaxStepsPerFrame = 8;

struct Loop {
    Application* app = nullptr;
    RunOptions options;
    // Browser touches (identifier) and the mouse as engine touches.
    TouchTracker input;
    WebGamepads pads;
    // The platform's, kept in the browser's storage.
    Storage* storage = nullptr;
    double last = 0;
    int64_t frame = 0;
    FixedStepClock clock{1.0 / 60.0, kMaxStepsPerFrame};
    // Held upright: the main loop is paused until the page is sideways again.
    bool upright = false;
    // The page resized the canvas since the last frame (and at the start).
    bool canvasResized = true;
};

Loop* g_loop = nullptr;

// Milliseconds of work of the recent frames (the benchmark reads them).
struct FrameTimes {
    static constexpr size_t kKept = 1024;
    double ms[kKept] = {};
    size_t count = 0;
    void add(double v) { ms[count++ % kKept] = v; }
};
FrameTimes g_frameTimes;

// CSS pixels relative to the canvas into design points.
Vec2 toDesign(double cssX, double cssY) {
    View* view = Director::getInstance()->getView();
    if (!view) return {};
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const Size frame = view->getFrameSize();
    const float px = cssW > 0 ? static_cast<float>(cssX * frame.width / cssW) : 0.f;
    const float py = cssH > 0 ? static_cast<float>(cssY * frame.height / cssH) : 0.f;
    return view->frameToDesign(px, py);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_loop) return EM_FALSE;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    TouchTracker& in = g_loop->input;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 at = toDesign(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) in.pressFinger(t.identifier, at, events);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) in.moveFinger(t.identifier, at, events);
        else in.liftFinger(t.identifier, at, type != EMSCRIPTEN_EVENT_TOUCHEND, events);
    }
    // Handled here: no scrolling, zooming or mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_loop) return EM_FALSE;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    TouchTracker& in = g_loop->input;
    const Vec2 at = toDesign(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (e->button != 0) return EM_TRUE;
        // Released outside the canvas: that press ended there.
        if (in.mouseHeld()) in.releaseMouse(in.mouseAt(), events);
        in.pressMouse(at, events);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Without a button: steering by pointing, and hovering.
        in.moveMouse(at, events);
    } else if (in.mouseHeld() && e->button == 0) {
        in.releaseMouse(at, events);
    }
    return EM_TRUE;
}

// Wheel notches as the desktop counts them: up and right positive.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (!g_loop) return EM_FALSE;
    const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    const Vec2 at = toDesign(static_cast<double>(e->mouse.targetX), static_cast<double>(e->mouse.targetY));
    Director::getInstance()->getEventDispatcher().mouseScrolled(
        at, Vec2(static_cast<float>(e->deltaX / perNotch), static_cast<float>(-e->deltaY / perNotch)));
    return EM_TRUE;
}

// The engine's key for a browser key name; letters by the character they type, as the desktop's.
KeyCode keyFor(const std::string& k) {
    static const std::map<std::string, KeyCode> kKeys = {
        {"Escape", KeyCode::Escape},   {"GoBack", KeyCode::Back},      {"BrowserBack", KeyCode::Back},
        {"Enter", KeyCode::Enter},     {" ", KeyCode::Space},          {"Tab", KeyCode::Tab},
        {"F11", KeyCode::F11},         {"ArrowLeft", KeyCode::Left},   {"ArrowRight", KeyCode::Right},
        {"ArrowUp", KeyCode::Up},      {"ArrowDown", KeyCode::Down},
    };
    if (auto it = kKeys.find(k); it != kKeys.end()) return it->second;
    if (k.size() == 1 && std::isalpha(static_cast<unsigned char>(k[0])))
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::tolower(static_cast<unsigned char>(k[0])) - 'a'));
    if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (k[0] - '0'));
    if (k == "Backspace") return KeyCode::Backspace;
    return KeyCode::Other;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (!g_loop || e->repeat) return EM_FALSE;
    // The browser keeps its own keys: shortcuts, F11 (its full screen), reload, developer tools.
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    KeyCode key = keyFor(e->key);
    if (key == KeyCode::Tab && e->shiftKey) key = KeyCode::BackTab;
    if (key == KeyCode::Other || key == KeyCode::F11) return EM_FALSE;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) events.keyPressed(key);
    else events.keyReleased(key);
    // Taken: no scrolling by arrows or space, no focus change by tab.
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!g_loop) return EM_FALSE;
    if (e->hidden) {
        g_loop->input.cancelAll(Director::getInstance()->getEventDispatcher());
        g_loop->app->leaveWindow();
        g_loop->app->enterBackground();
    } else {
        g_loop->app->enterForeground();
    }
    return EM_FALSE;
}

bool pageUpright() {
    return EM_ASM_INT({ return window.innerHeight > window.innerWidth ? 1 : 0; }) != 0;
}

// Held upright the page shows the "turn your phone" notice instead of the game: the player has
// left it as surely as when the page goes hidden, and nothing is drawn behind the notice, so
// the loop stops until the page is sideways again.
void followOrientation() {
    if (!g_loop) return;
    const bool upright = pageUpright();
    if (upright == g_loop->upright) return;
    g_loop->upright = upright;
    if (upright) {
        g_loop->input.cancelAll(Director::getInstance()->getEventDispatcher());
        g_loop->app->leaveWindow();
        emscripten_pause_main_loop();
    } else {
        // The time spent upright is not owed to the game.
        g_loop->last = emscripten_get_now();
        g_loop->clock.reset();
        emscripten_resume_main_loop();
    }
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    followOrientation();
    return EM_FALSE;
}

// Another window took the focus: as on the desktop, a running match pauses.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    if (!g_loop) return EM_FALSE;
    g_loop->input.cancelAll(Director::getInstance()->getEventDispatcher());
    g_loop->app->leaveWindow();
    return EM_FALSE;
}

void syncFrameSize() {
    View* view = Director::getInstance()->getView();
    if (!view) return;
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    const Size size(static_cast<float>(w), static_cast<float>(h));
    if (w > 0 && h > 0 && (size.width != view->getFrameSize().width || size.height != view->getFrameSize().height))
        view->setFrameSize(size);
}

void runFrame(void*) {
    Loop& loop = *g_loop;
    Director* director = Director::getInstance();
    if (director->isEndRequested() || (loop.options.maxFrames >= 0 && loop.frame >= loop.options.maxFrames)) {
        emscripten_cancel_main_loop();
        if (loop.options.onFinish) loop.options.onFinish();
        // A page cannot close itself: the page's shell says the game has ended.
        EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
        return;
    }
    const double now = emscripten_get_now();
    if (!director->isAnimating()) {
        // Background: only the main-thread queue runs.
        director->stepFrame(0.f);
        loop.last = now;
        loop.clock.reset();
        return;
    }
    loop.clock.setStep(director->getAnimationInterval());
    const int steps = loop.clock.advance(std::clamp((now - loop.last) / 1000.0, 0.0, kMaxFrameTime));
    loop.last = now;
    loop.pads.poll(director->getEventDispatcher());
    // A display faster than the game (90, 120, 144 Hz) has ticks that owe no step: nothing has
    // moved, and the canvas keeps showing the last frame.
    if (steps == 0) return;
    if (loop.canvasResized) {
        loop.canvasResized = false;
        syncFrameSize();
    }
    director->stepFrame(static_cast<float>(loop.clock.step()), steps);
    g_frameTimes.add(emscripten_get_now() - now);
    ++loop.frame;
}

} // namespace

// The page changed the canvas's size: the view follows at the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void kite_canvas_resized() {
    if (g_loop) g_loop->canvasResized = true;
}

// The work time of the frames since the last call (at most the last 1024): count, mean, 95th
// percentile and worst, in milliseconds, and the last frame's quads and draw calls, as JSON; for
// the benchmark. "steps" counts every game step run since the start.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kite_frame_stats_json() {
    static char text[256];
    Renderer* renderer = Director::getInstance()->getRenderer();
    const unsigned long long quads = renderer ? renderer->quadsDrawn() : 0;
    const unsigned long long batches = renderer ? renderer->batchesDrawn() : 0;
    const size_t n = std::min(g_frameTimes.count, FrameTimes::kKept);
    std::vector<double> ms(g_frameTimes.ms, g_frameTimes.ms + n);
    g_frameTimes.count = 0;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::snprintf(text, sizeof text,
                  "{\"frames\": %zu, \"meanMs\": %.3f, \"p95Ms\": %.3f, \"maxMs\": %.3f, \"quads\": %llu, "
                  "\"drawCalls\": %llu, \"steps\": %llu}",
                  n, n ? sum / static_cast<double>(n) : 0.0, n ? ms[std::min(n - 1, (n * 95) / 100)] : 0.0,
                  n ? ms.back() : 0.0, quads, batches,
                  static_cast<unsigned long long>(Director::getInstance()->getTotalSteps()));
    return text;
}

View* WebAppLoop::createView(const std::string& name, const Rect&, float) {
    Director* director = Director::getInstance();
    std::unique_ptr<WebGlDevice> device = WebGlDevice::forCanvas(kCanvas);
    if (!device) return nullptr;
    auto renderer = std::make_unique<Renderer>(std::move(device));
    // The canvas keeps its drawing buffer: a still screen is not drawn again.
    renderer->setSkipUnchangedFrames(true);
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    auto* view = new View(name, Size(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))));
    director->setRenderer(std::move(renderer));
    director->setAudio(director->getPlatform().openAudio());
    return view;
}

int WebAppLoop::run(Application& app, const RunOptions& options) {
    Director* director = Director::getInstance();
    director->setFrameHook(options.frameHook);
    director->setDrawEveryFrame(true);
    // The loop outlives this call: the page runs it until it is closed.
    g_loop = new Loop();
    g_loop->app = &app;
    g_loop->options = options;
    g_loop->storage = &director->getPlatform().storage();
    // The store opens while the application launches: its files must be back by then.
    g_loop->storage->restore();
    app.initGLContextAttrs();
    const bool launched = app.applicationDidFinishLaunching();
    if (launched && !director->getView())
        director->setView(std::unique_ptr<View>(createView("kite", Rect(0, 0, 1024, 576), 1.f)));
    if (!director->getRenderer()) {
        logError("platform", "the browser cannot draw: no WebGL context for the canvas");
        // The page says so instead of staying black (no WebGL, or the GPU refused it).
        EM_ASM({ if (Module.onCannotDraw) Module.onCannotDraw(); });
        return 1;
    }
    if (!launched) {
        logError("platform", "the application did not launch");
        return 1;
    }
    if (!director->getView()) {
        logError("platform", "no view to draw into");
        return 1;
    }
    // What the launch wrote (a mended or set-aside profile), then each later write as it happens.
    g_loop->storage->sync();
    KeyValueStore::instance().setWrittenListener([] { g_loop->storage->sync(); });
    g_loop->last = emscripten_get_now();
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onBlur);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
    emscripten_set_main_loop_arg(runFrame, nullptr, 0, EM_FALSE);
    // Loaded upright: nothing to draw until the page is turned.
    followOrientation();
    return 0;
}

} // namespace kite
