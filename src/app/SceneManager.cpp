#include "app/SceneManager.h"
#include <new>
#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "match/GameLayer.h"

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
    MainScene* scene = MainScene::g_mainScene;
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
    MainScene* scene = MainScene::g_mainScene;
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
    if (!name || !MainScene::g_mainScene) return;
    MainScene::g_mainScene->removeLayerByName(name);
    dropPicturesOfClosedScreens();
}

void SceneManager::gameOver() {
    if (GameLayer* game = runningMatch()) game->gameOver(false);
}

GameLayer* SceneManager::runningMatch() const {
    MainScene* scene = MainScene::g_mainScene;
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
}
