#pragma once
// What nodes, pictures and input take from whoever runs the frame loop (the Director): scene,
// input and media reach it through this, so that they need nothing from the layer above them.
#include "engine/base/Math.h"

namespace kite {

class ActionManager;
class EventDispatcher;
class Platform;
class Scene;
class Scheduler;
class SpriteFrameCache;
class TextureCache;

class EngineServices {
public:
    // The services of the running engine (made on first use). Provided by the layer that runs
    // the frame loop, which is linked into every program of the engine.
    static EngineServices& current();

    virtual Scheduler& getScheduler() = 0;
    virtual ActionManager& getActionManager() = 0;
    virtual EventDispatcher& getEventDispatcher() = 0;
    virtual TextureCache& getTextureCache() = 0;
    virtual SpriteFrameCache& getSpriteFrameCache() = 0;
    // The design size the scene is laid out in.
    virtual Size getVisibleSize() const = 0;
    virtual Scene* getRunningScene() const = 0;
    // Where the design area lies on a target of that size (origin top-left, y down): the view's
    // viewport, or the whole target while there is no view.
    virtual Rect viewportIn(Size target) const = 0;
    // The platform backend the engine runs on (the build's own unless one was set).
    virtual Platform& getPlatform() = 0;

protected:
    EngineServices() = default;
    // Never deleted through this interface.
    ~EngineServices() = default;
};

} // namespace kite
