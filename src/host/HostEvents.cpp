#include "host/HostEvents.h"
#include "app/MainScene.h"
#include "engine/app/Director.h"
#include "match/GameLayer.h"
#include "world/SpriteManager.h"

namespace {

GameLayer* runningMatch() {
    MainScene* scene = MainScene::g_mainScene;
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
}

} // namespace

void hostPause() {
    kite::Director::getInstance()->getMainThreadQueue().post(
        [] { SpriteManager::getInstance()->pauseAllSnake(true); });
}

void hostResume() {
    kite::Director::getInstance()->getMainThreadQueue().post([] {
        // NOTE: a match stopped by its pause panel (or ended) must stay stopped when the app
        // comes back; only the panel's own buttons release it.
        GameLayer* game = runningMatch();
        if (!game || (!game->getIsPause() && !game->getIsGameOver())) SpriteManager::getInstance()->pauseAllSnake(false);
        GameLayer::isUpdateNum = true;
    });
}
