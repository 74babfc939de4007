#include "jni/native/HeadlessRunner.h"
#include <memory>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/media/Renderer.h"

namespace {

constexpr const char* kLogTag = "headless";
constexpr int kWidth = 1024, kHeight = 576;

} // namespace

bool HeadlessRunner::launch(kite::Application& app) {
    kite::Director* director = kite::Director::getInstance();
    std::unique_ptr<kite::Renderer> renderer = kite::Renderer::createOffscreen(kWidth, kHeight);
    if (!renderer) {
        kite::logError(kLogTag, "no offscreen renderer; the game cannot start");
        return false;
    }
    director->setRenderer(std::move(renderer));
    // A headless run never reaches a sound card, and runs no audio thread.
    director->setAudio(std::make_unique<kite::SilentAudioPlayer>());
    // The view exists before the launch, so the launch does not open a window.
    director->setView(std::make_unique<kite::View>("Brevon", kite::Size(kWidth, kHeight)));
    // Frames are drawn only when someone asks for a picture of them.
    director->setDrawEveryFrame(false);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        kite::logError(kLogTag, "the application did not launch");
        return false;
    }
    return true;
}

int64_t HeadlessRunner::step(int64_t frames) {
    kite::Director* director = kite::Director::getInstance();
    int64_t ran = 0;
    for (; ran < frames && !director->isEndRequested(); ++ran) director->stepFrame(kFrameTime);
    return ran;
}
