#include "engine/app/Director.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/View.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace kite {

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach their services.
    static Director* director = new Director();
    return director;
}

EngineServices& EngineServices::current() { return *Director::getInstance(); }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::setView(std::unique_ptr<View> view) { view_ = std::move(view); }

Rect Director::viewportIn(Size target) const {
    return view_ ? view_->viewportIn(target) : Rect(0, 0, target.width, target.height);
}

Platform& Director::getPlatform() {
    if (!platform_) platform_ = makePlatform();
    return *platform_;
}

void Director::setPlatform(std::unique_ptr<Platform> platform) { platform_ = std::move(platform); }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(1024.f, 576.f); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    // The first scene enters at once, so that what the launch builds is running from the start.
    runningScene_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Switched at the start of the next frame, never in the middle of a callback.
    nextScene_ = scene;
}

void Director::stepFrame(float dt, int steps) {
    const uint64_t index = frames_++;
    if (frameHook_) frameHook_(index);
    if (eventPump_) eventPump_();
    queue_.runPending();
    if (!animating_) {
        // In the background nothing moves or draws; the pool still empties.
        AutoreleasePool::current().drain();
        return;
    }
    lastDt_ = steps > 0 ? dt : 0.f;
    for (int i = 0; i < steps; ++i) {
        switchToNextScene();
        actions_->update(dt);
        scheduler_->tick(dt);
        ++steps_;
        // A step that ended the run or sent it to the background is the frame's last.
        if (i + 1 == steps || endRequested_ || !animating_) break;
        AutoreleasePool::current().drain();
    }
    if (steps <= 0) switchToNextScene();
    if (renderer_ && runningScene_ && (drawEveryFrame_ || drawRequested_)) {
        drawRequested_ = false;
        renderer_->renderFrame(runningScene_.get());
    }
    AutoreleasePool::current().drain();
}

void Director::switchToNextScene() {
    if (nextScene_ && nextScene_ != runningScene_) {
        RefPtr<Scene> old = runningScene_;
        runningScene_ = nextScene_;
        nextScene_.reset();
        if (old) {
            if (old->isRunning()) old->onExit();
            old->cleanup();
        }
        runningScene_->onEnter();
    }
    nextScene_.reset();
}

Scheduler& Director::getScheduler() { return *scheduler_; }

ActionManager& Director::getActionManager() { return *actions_; }

EventDispatcher& Director::getEventDispatcher() { return *events_; }

TextureCache& Director::getTextureCache() {
    if (!textures_) textures_ = std::make_unique<TextureCache>();
    return *textures_;
}

SpriteFrameCache& Director::getSpriteFrameCache() {
    if (!frames_cache_) frames_cache_ = std::make_unique<SpriteFrameCache>();
    return *frames_cache_;
}

AudioPlayer& Director::getAudio() {
    if (!audio_) audio_ = std::make_unique<SilentAudioPlayer>();
    return *audio_;
}

void Director::setAudio(std::unique_ptr<AudioPlayer> audio) { audio_ = std::move(audio); }

void Director::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

void Director::reset() {
    RefPtr<Scene> old = std::move(runningScene_);
    runningScene_.reset();
    nextScene_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old.reset();
    }
    queue_.clear();
    // Fresh services: whatever an old entry still holds is released here, and nodes that die
    // from it unregister from the new (empty) ones.
    scheduler_ = std::make_unique<Scheduler>();
    actions_ = std::make_unique<ActionManager>();
    events_ = std::make_unique<EventDispatcher>();
    frames_cache_.reset();
    textures_.reset();
    audio_.reset();
    renderer_.reset();
    view_.reset();
    frameHook_ = nullptr;
    eventPump_ = nullptr;
    interval_ = 1.0 / 60.0;
    frames_ = 0;
    steps_ = 0;
    lastDt_ = 0.f;
    animating_ = true;
    endRequested_ = false;
    drawEveryFrame_ = true;
    drawRequested_ = false;
    AutoreleasePool::current().drain();
}

} // namespace kite
