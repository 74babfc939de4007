#include "app/GameApp.h"
#include <ctime>
#include <memory>
#include "screen/BaseLayer.h"
#include "app/MainScene.h"
#include "screen/SaveNotice.h"
#include "screen/SceneManager.h"
#include "profile/ProfileLocation.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "host/HostEvents.h"
#include "match/GameLayer.h"
#include "menus/HelpLayer.h"
#include "menus/InfoLayer.h"
#include "menus/ShopLayer.h"
#include "profile/ReplayStore.h"

namespace {

constexpr const char* kLogTag = "app";
constexpr float kDesignWidth = 1024.f;
constexpr float kDesignHeight = 576.f;

} // namespace

void GameApp::initGLContextAttrs() {
    // RGBA 8888, depth 24, stencil 8. Only meaningful once a GL-backed video driver is up; a
    // headless run has none, and the request is harmless.
    kite::Application::setGLContextAttrs(kite::GLContextAttrs{8, 8, 8, 8, 24, 8});
}

GameApp::GameApp(LaunchOptions options) : launch(std::move(options)) {
    // Before anything reads the profile: the engine keeps it in the game's own data folder.
    ProfileLocation::useDataFolder(kDataFolderName);
}

bool GameApp::applicationDidFinishLaunching() {
    kite::Director* director = kite::Director::getInstance();
    if (!director->getView()) {
        director->setView(std::unique_ptr<kite::View>(
            kite::Application::createView("Brevon", kite::Rect(0.f, 0.f, kDesignWidth, kDesignHeight), 1.0f)));
    }
    if (kite::View* view = director->getView())
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, launch.policy);
    director->setDisplayStats(false);
    kite::random::seed(launch.seed ? *launch.seed : static_cast<long>(std::time(nullptr)));
    director->setAnimationInterval(1.0 / 60.0);
    kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.json");
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin.json");

    MainScene* scene = MainScene::createScene();
    if (!scene) {
        kite::logError(kLogTag, "the main scene could not be created");
        return false;
    }
    director->runWithScene(scene);
    SaveNotice::attach();
    // Without its first screen the game would show an empty window: better to stop and say why.
    const bool menuBuilt = scene->getChildByName("MainLayer") != nullptr;
    if (!menuBuilt || !openFirstScreen()) {
        const std::string failed = menuBuilt ? launch.firstScreen : std::string("MainLayer");
        kite::logError(kLogTag, "cannot start: the screen \"%s\" could not be built from its layout \"%s.csb\"",
                   failed.c_str(), failed.c_str());
        return false;
    }
    return true;
}

bool GameApp::isKnownScreen(const std::string& name) {
    return name == "MainLayer" || name == "GameLayer" || name == "ShopLayer" || name == "InfoLayer" ||
           name == "HelpLayer";
}

bool GameApp::openFirstScreen() {
    const std::string& name = launch.firstScreen;
    SceneManager* screens = SceneManager::getInstance();
    if (launch.replay) {
        std::string problem;
        GameLayer* viewer = GameLayer::createWatchLayer(*launch.replay, problem);
        if (!viewer) {
            kite::logError(kLogTag, "cannot watch the replay: %s", problem.c_str());
            return false;
        }
        if (launch.quitAfterReplay) viewer->setQuitAtEnd(true);
        // Over the menu: leaving the viewer shows it.
        screens->addDialog(viewer);
        return true;
    }
    if (name.empty() || name == "MainLayer") return true;
    BaseLayer* screen = nullptr;
    if (name == "GameLayer") screen = GameLayer::createLayer();
    else if (name == "ShopLayer") screen = ShopLayer::createLayer();
    else if (name == "InfoLayer") screen = InfoLayer::createLayer();
    else if (name == "HelpLayer") screen = HelpLayer::createLayer();
    else {
        kite::logWarning(kLogTag, "unknown first screen \"%s\"; staying on the main menu", name.c_str());
        return true;
    }
    if (!screen) return false;
    if (name == "GameLayer") screens->addLayer(screen);
    else screens->addDialog(screen);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    kite::Director::getInstance()->stopAnimation();
    backgroundPause();
}

void GameApp::applicationWillEnterForeground() {
    kite::Director::getInstance()->startAnimation();
    backgroundResume();
}

void GameApp::applicationDidReceiveFile(const std::string& path) {
    replay::Replay r;
    std::string problem;
    GameLayer* viewer = nullptr;
    if (ReplayStore::load(path, r, problem)) viewer = GameLayer::createWatchLayer(std::move(r), problem);
    if (!viewer) {
        kite::logWarning(kLogTag, "cannot watch %s: %s", path.c_str(), problem.c_str());
        return;
    }
    SceneManager::getInstance()->addDialog(viewer);
}

void GameApp::applicationDidLeaveWindow() {
    if (auto* game = dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer")))
        game->pauseForLeftWindow();
}
