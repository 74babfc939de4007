#include "app/MainScene.h"
#include <new>
#include "screen/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "match/GameLayer.h"
#include "menus/MainLayer.h"

MainScene* MainScene::g_mainScene = nullptr;

MainScene* MainScene::createScene(online::OnlineServices* online) {
    if (g_mainScene) return g_mainScene;
    MainScene* scene = new (std::nothrow) MainScene();
    if (!scene) return nullptr;
    if (online) {
        scene->online = online;
    } else {
        scene->ownOnline = std::make_unique<online::OnlineServices>();
        scene->online = scene->ownOnline.get();
    }
    // Stored before the set-up: the main menu is added through SceneManager, which reaches the
    // scene through this pointer.
    g_mainScene = scene;
    SceneManager::getInstance()->setHost(scene);
    if (!scene->init()) {
        g_mainScene = nullptr;
        SceneManager::getInstance()->setHost(nullptr);
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool MainScene::init() {
    if (!kite::Scene::init()) return false;
    // A running match takes the keys and the pad for steering; its panels are navigated.
    focusNavigator.setActiveCheck([this] {
        // The replay viewer has keys of its own.
        if (getChildByName(GameLayer::kWatchName)) return false;
        auto* game = dynamic_cast<GameLayer*>(getChildByName("GameLayer"));
        return !game || game->getIsPause() || game->getIsGameOver();
    });
    // The pad's B is the keyboard's back key.
    focusNavigator.setBackHandler([] {
        kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
        events.keyPressed(kite::KeyCode::Escape);
        events.keyReleased(kite::KeyCode::Escape);
    });
    // The screens one screen opens by name (the match goes back to the menu this way).
    SceneManager* screens = SceneManager::getInstance();
    screens->setScreenFactory("MainLayer", [this] { return MainLayer::createLayer(online); });
    screens->setScreenFactory("GameLayer", [] { return GameLayer::createLayer(); });
    screens->addLayer(MainLayer::createLayer(online));
    scheduleUpdate();
    return true;
}

void MainScene::update(float) { focusNavigator.refresh(); }

void MainScene::drawOverlay(kite::Renderer& renderer) { focusNavigator.draw(renderer); }

void MainScene::onEnter() {
    kite::Scene::onEnter();
    // Each time the scene runs (its listeners went with its last clean-up).
    focusNavigator.attach(this);
}

void MainScene::addLayer(kite::Node* layer) {
    if (!layer) return;
    layerNames.push_back(layer->getName());
    addChild(layer, 0);
}

void MainScene::removeLayerByName(const std::string& name) {
    if (kite::Node* child = getChildByName(name)) removeChild(child, true);
}

void MainScene::removeAllLayer() {
    // Names of layers already gone are looked up again and simply not found.
    for (const std::string& name : layerNames) removeLayerByName(name);
    layerNames.clear();
}
