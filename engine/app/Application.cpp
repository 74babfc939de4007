// What every platform backend's application shares; the loops are the backends' own
// (Platform::loop()).
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/platform/AppLoop.h"
#include "engine/platform/Platform.h"

namespace kite {
namespace {

// The one application of the process (set while it exists).
Application* g_application = nullptr;

// Looked up on every call instead of cached, so a platform replaced through
// Director::setPlatform() is picked up; the first call may create the platform.
AppLoop& loop() { return Director::getInstance()->getPlatform().loop(); }

} // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // If a second Application was built later, the pointer already names that one and must survive
    // the older one's destruction.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { loop().setGLContextAttrs(attrs); }

int Application::run(const RunOptions& options) {
    // The flags are set before the loop starts: a previous run that ended in the background would
    // otherwise make the next enterBackground() return at once.
    headless_ = options.headless;
    background_ = false;
    musicPausedByBackground_ = false;
    return loop().run(*this, options);
}

View* Application::createView(const std::string& name, const Rect& rect, float frameZoom) {
    return loop().createView(name, rect, frameZoom);
}

bool Application::postWindowEvent(WindowEvent event) { return loop().postWindowEvent(event); }

WindowState Application::lastWindowState() const { return loop().lastWindowState(); }

bool Application::hadNoDisplay() const { return loop().hadNoDisplay(); }

void Application::enterBackground() {
    if (background_) return;
    background_ = true;
    AudioPlayer& audio = Director::getInstance()->getAudio();
    // Read before pausing, so that enterForeground() does not start music that was already silent.
    musicPausedByBackground_ = audio.isBackgroundMusicPlaying();
    if (musicPausedByBackground_) audio.pauseBackgroundMusic();
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    // A restore without a preceding enterBackground() is ignored; otherwise the music resumes
    // before the app's handler is called.
    if (!background_) return;
    background_ = false;
    if (musicPausedByBackground_) Director::getInstance()->getAudio().resumeBackgroundMusic();
    musicPausedByBackground_ = false;
    applicationWillEnterForeground();
}

} // namespace kite
