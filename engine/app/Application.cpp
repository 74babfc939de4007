// What every platform backend's application shares; the loops are the backends' own.
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioPlayer.h"

namespace kite {
namespace {

// The one application of the process (set while it exists).
Application* g_application = nullptr;

} // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::enterBackground() {
    if (background_) return;
    background_ = true;
    AudioPlayer& audio = Director::getInstance()->getAudio();
    musicPausedByBackground_ = audio.isBackgroundMusicPlaying();
    if (musicPausedByBackground_) audio.pauseBackgroundMusic();
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (musicPausedByBackground_) Director::getInstance()->getAudio().resumeBackgroundMusic();
    musicPausedByBackground_ = false;
    applicationWillEnterForeground();
}

} // namespace kite
