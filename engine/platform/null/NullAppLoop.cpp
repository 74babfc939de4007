/*
 * Runs an application from launch to teardown with no window, all through the Director singleton.
 * createView() hands the renderer and audio to the Director and returns the view for its caller to
 * own, while run() steps frames of fixed length and then empties the Director again.
 */
#include "engine/platform/null/NullAppLoop.h"
#include <memory>
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/media/Renderer.h"
#include "engine/platform/Platform.h"

namespace kite {
namespace {

constexpr int kWidth = 1024, kHeight = 576;
constexpr float kFrameTime = 1.0f / 60;

} // namespace

View* NullAppLoop::createView(const std::string& name, const Rect&, float) {
    Director* director = Director::getInstance();
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(kWidth, kHeight);
    if (!renderer) return nullptr;
    director->setRenderer(std::move(renderer));
    director->setAudio(director->getPlatform().openAudio());
    ++counts_.viewsMade;
    return new View(name, Size(static_cast<float>(kWidth), static_cast<float>(kHeight)));
}

int NullAppLoop::run(Application& app, const RunOptions& options) {
    ++counts_.runs;
    Director* director = Director::getInstance();
    director->setDrawEveryFrame(options.drawAll);
    director->setFrameHook(options.frameHook);
    int rc = 1;
    app.initGLContextAttrs();
    const bool launched = app.applicationDidFinishLaunching();
    // An application that set its own view while launching keeps it. If createView() fails, the
    // view set is null and the check below reports it.
    if (launched && !director->getView())
        director->setView(std::unique_ptr<View>(createView("kite", Rect(0, 0, kWidth, kHeight), 1.f)));
    if (!launched) {
        logError("platform", "the application did not launch");
    } else if (!director->getView() || !director->getRenderer()) {
        logError("platform", "no view to draw into");
    } else {
        // A negative maxFrames runs until an end is requested; 0 runs no frame and still returns
        // 0.
        for (int64_t frame = 0; !director->isEndRequested() && (options.maxFrames < 0 || frame < options.maxFrames);
             ++frame) {
            director->stepFrame(kFrameTime);
            ++counts_.framesRun;
        }
        rc = 0;
        if (options.onFinish) options.onFinish();
    }
    // Failed launches pass here too. onFinish has already run, so it could still use the view and
    // renderer.
    director->setFrameHook(nullptr);
    director->setRenderer(nullptr);
    director->setAudio(nullptr);
    director->setView(nullptr);
    return rc;
}

} // namespace kite
