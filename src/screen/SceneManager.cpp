#include "screen/SceneManager.h"
#include <new>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "screen/BaseLayer.h"
#include "screen/ScreenHost.h"

namespace {
constexpr const char* kLogTag = "scene";
}

SceneManager* SceneManager::sceneManager = nullptr;

SceneManager* SceneManager::getInstance() {
    if (!sceneManager) sceneManager = new (std::nothrow) SceneManager();
    return sceneManager;
}

// NOTE: a screen whose factory failed (null) leaves the scene as it is, with one log line:
// clearing the old screen for nothing would leave the player on an empty scene.
namespace {

// Pictures only a closed screen drew go with it: the skin shop alone loads every frame of every
// skin. Done on the next frame, once the closed screen's nodes are freed.
void dropPicturesOfClosedScreens() {
    kite::Director::getInstance()->getMainThreadQueue().post(
        [] { kite::Director::getInstance()->getTextureCache().removeUnusedTextures(); });
}

} // namespace

void SceneManager::addLayer(BaseLayer* screen) {
    ScreenHost* scene = screenHost;
    if (!screen) {
        kite::logWarning(kLogTag, "addLayer: the new screen could not be created; the current screen stays");
        return;
    }
    if (!scene) {
        kite::logWarning(kLogTag, "addLayer: no scene to put screen \"%s\" in", screen->getName().c_str());
        return;
    }
    scene->removeAllLayer();
    scene->addLayer(screen);
    dropPicturesOfClosedScreens();
}

void SceneManager::addDialog(BaseLayer* dialog) {
    ScreenHost* scene = screenHost;
    if (!dialog) {
        kite::logWarning(kLogTag, "addDialog: the dialog could not be created; nothing opened");
        return;
    }
    if (!scene) {
        kite::logWarning(kLogTag, "addDialog: no scene to put dialog \"%s\" in", dialog->getName().c_str());
        return;
    }
    scene->addLayer(dialog);
}

void SceneManager::removeLayerByName(const char* name) {
    if (!name || !screenHost) return;
    screenHost->removeLayerByName(name);
    dropPicturesOfClosedScreens();
}

kite::Node* SceneManager::findLayer(const std::string& name) const {
    return screenHost ? screenHost->findLayer(name) : nullptr;
}

void SceneManager::setScreenFactory(const std::string& name, std::function<BaseLayer*()> make) {
    factories[name] = std::move(make);
}

BaseLayer* SceneManager::createScreen(const std::string& name) const {
    auto it = factories.find(name);
    if (it == factories.end() || !it->second) {
        kite::logWarning(kLogTag, "no screen \"%s\" to make", name.c_str());
        return nullptr;
    }
    return it->second();
}

