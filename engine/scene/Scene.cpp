/*
 * Builds scenes sized once, in init, to the visible size at that moment.
 */
#include "engine/scene/Scene.h"
#include "engine/base/EngineServices.h"
#include <new>

namespace kite {

Scene* Scene::create() {
    Scene* scene = new (std::nothrow) Scene();
    if (!scene) return nullptr;
    if (!scene->init()) {
        // Plain delete: the scene has not been handed to autorelease yet.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.f, 0.f});
    setContentSize(EngineServices::current().getVisibleSize());
    return true;
}

} // namespace kite
