#pragma once
// The engine's one instance: the running scene, the frame step, and the services every node uses
// (scheduler, actions, events, main-thread queue, pictures, sprite frames, audio, renderer).
#include <cstdint>
#include <functional>
#include <memory>
#include "engine/app/MainThreadQueue.h"
#include "engine/base/EngineServices.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

namespace kite {

class ActionManager;
class AudioPlayer;
class EventDispatcher;
class Platform;
class Renderer;
class Scene;
class Scheduler;
class SpriteFrameCache;
class TextureCache;
class View;

class Director final : public EngineServices {
public:
    static Director* getInstance();

    // --- view
    View* getView() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    // The design size (1024 x 576 with exact fit); (1024, 576) when no view exists yet.
    Size getVisibleSize() const override;
    Vec2 getVisibleOrigin() const { return {}; }

    // --- frame loop
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // Background: no frame, no update, no drawing until startAnimation.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the loop to end after the current frame.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const override { return runningScene_.get(); }

    // One frame: frame hook, event pump, main-thread queue, scene switch, actions, updates, timers,
    // drawing (when a renderer is set and drawing is wanted), autorelease pool drain.
    void stepFrame(float dt) { stepFrame(dt, 1); }
    // One drawn frame that runs `steps` game steps of dt each (0: input and drawing only), as a
    // fixed-step loop owes them; each step switches a requested scene first.
    void stepFrame(float dt, int steps);
    uint64_t getTotalFrames() const { return frames_; }
    // Game steps run so far (a frame runs none, one or a few).
    uint64_t getTotalSteps() const { return steps_; }
    // Called at the very start of every frame with the index of that frame (0 first).
    void setFrameHook(std::function<void(uint64_t)> hook) { frameHook_ = std::move(hook); }
    // Called right after the frame hook: the platform reads its event queue there, so that what
    // the hook posted is handled in the same frame.
    void setEventPump(std::function<void()> pump) { eventPump_ = std::move(pump); }
    // Drawing of every frame, or only on request (headless runs draw only photographed frames).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    void requestDraw() { drawRequested_ = true; }
    float getDeltaTime() const { return lastDt_; }

    // --- services
    Scheduler& getScheduler() override;
    ActionManager& getActionManager() override;
    EventDispatcher& getEventDispatcher() override;
    MainThreadQueue& getMainThreadQueue() { return queue_; }
    TextureCache& getTextureCache() override;
    SpriteFrameCache& getSpriteFrameCache() override;
    // The audio player; a silent one until the platform installs a real one.
    AudioPlayer& getAudio();
    void setAudio(std::unique_ptr<AudioPlayer> audio);
    Renderer* getRenderer() const { return renderer_.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Rect viewportIn(Size target) const override;
    // The platform backend: made by makePlatform() on first use, or the one set here (tests run
    // on the null one). Set it while no view, renderer or picture of the old one is alive.
    Platform& getPlatform() override;
    void setPlatform(std::unique_ptr<Platform> platform);

    // Tears the scene and caches down (tests use it to start clean).
    void reset();

private:
    Director();
    ~Director();
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_cache_;
    std::unique_ptr<AudioPlayer> audio_;
    std::unique_ptr<Renderer> renderer_;
    MainThreadQueue queue_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::function<void(uint64_t)> frameHook_;
    std::function<void()> eventPump_;
    double interval_ = 1.0 / 60.0;
    uint64_t frames_ = 0;
    uint64_t steps_ = 0;
    float lastDt_ = 0.f;
    bool animating_ = true;
    bool endRequested_ = false;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;

    void switchToNextScene();
};

} // namespace kite
