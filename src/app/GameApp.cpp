/*
 * Turns the launch options into a running game. The constructor copies the online settings out of
 * them, and applicationDidFinishLaunching then prepares the view, the random seed and the
 * pictures, creates the scene with its menu, and opens a first screen on top. Screens go up
 * through SceneManager, which works on that scene, so none can be opened before the scene exists.
 * A replay to watch takes precedence over an online start, and that over a named screen. The later
 * callbacks act on whatever is shown by then.
 */
#include "app/GameApp.h"
#include <algorithm>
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
#include "engine/io/Resources.h"
#include "engine/media/PictureScale.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/SpriteFrameCache.h"
#include "host/HostEvents.h"
#include "match/GameLayer.h"
#include "menus/HelpLayer.h"
#include "menus/InfoLayer.h"
#include "menus/MainLayer.h"
#include "menus/OnlineLayer.h"
#include "profile/DataManager.h"
#include "screen/UIUtils.h"
#include "menus/ShopLayer.h"
#include "profile/ReplayStore.h"

namespace {

constexpr const char* kLogTag = "app";
constexpr float kDesignWidth = 1024.f;
constexpr float kDesignHeight = 576.f;

} // namespace

void GameApp::initGLContextAttrs() {
    // RGBA 8888. Only meaningful once a GL-backed video driver is up; a headless run has none,
    // and the request is harmless.
    kite::Application::setGLContextAttrs(kite::GLContextAttrs{8, 8, 8, 8});
}

// The body reads launch because options has already been moved from.
GameApp::GameApp(LaunchOptions options) : launch(std::move(options)) {
    onlineServices.server = launch.server;
    onlineServices.page = launch.page;
    onlineServices.sockets.extraAuthority = launch.serverAuthority;
    onlineServices.makeHost = launch.makeHost;
    onlineServices.makeQr = launch.makeQr;
    // Before anything reads the profile: the engine keeps it in the game's own data folder.
    ProfileLocation::useDataFolder(kDataFolderName);
}

bool GameApp::applicationDidFinishLaunching() {
    kite::Director* director = kite::Director::getInstance();
    // A view the host has set beforehand is kept; only its design resolution is changed below.
    if (!director->getView()) {
        director->setView(std::unique_ptr<kite::View>(
            kite::Application::createView("Brevon", kite::Rect(0.f, 0.f, kDesignWidth, kDesignHeight), 1.0f)));
    }
    if (kite::View* view = director->getView())
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, launch.policy);
    // The optional itself is tested, so a given seed of 0 is used and not replaced by the time.
    kite::random::seed(launch.seed ? *launch.seed : static_cast<long>(std::time(nullptr)));
    director->setAnimationInterval(1.0 / 60.0);
    kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
    // Comes before the sheets are loaded, so that their lookup already goes to the chosen picture
    // set.
    choosePictureSet(director->getView());
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.json");
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin.json");

    // The scene keeps this pointer without owning what it points to, so the application must
    // outlive the scene.
    MainScene* scene = MainScene::createScene(&onlineServices);
    if (!scene) {
        kite::logError(kLogTag, "the main scene could not be created");
        return false;
    }
    director->runWithScene(scene);
    SaveNotice::attach();
    // Without its first screen the game would show an empty window: better to stop and say why.
    const bool menuBuilt = scene->getChildByName("MainLayer") != nullptr;
    // createScene succeeds even when the menu could not be made, since the scene's init does not
    // check it; hence the lookup by name. Without a menu, openFirstScreen is not called at all.
    if (!menuBuilt || !openFirstScreen()) {
        const std::string failed = menuBuilt ? launch.firstScreen : std::string("MainLayer");
        kite::logError(kLogTag, "cannot start: the screen \"%s\" could not be built from its layout \"%s.csb\"",
                   failed.c_str(), failed.c_str());
        return false;
    }
    return true;
}

// The plain set has no folder of its own: 1 gives an empty name, 2 gives "2x".
std::string GameApp::pictureSetFolder(int scale) { return scale > 1 ? std::to_string(scale) + "x" : std::string(); }

// A positive scale from the launch options wins over the view's size.
void GameApp::choosePictureSet(const kite::View* view) const {
    int scale = launch.pictureScale;
    if (scale <= 0 && view) {
        // The screen's pixels, not the design points: a 1920 x 1080 window is 1.9x the stage.
        const kite::Size frame = view->getFrameSize();
        scale = kite::choosePictureScale(static_cast<int>(frame.width), static_cast<int>(frame.height), kDesignWidth,
                                         kDesignHeight, kPictureSets);
    }
    // Catches a requested scale without a set, such as 3, and the 0 that remains when there is no
    // view.
    if (std::find(kPictureSets.begin(), kPictureSets.end(), scale) == kPictureSets.end()) scale = 1;
    kite::Resources::instance().setPictureSet(pictureSetFolder(scale), static_cast<float>(scale));
    kite::logf(kLogTag, "pictures at %dx", scale);
}

// These names must match the branches in openFirstScreen; a new screen has to be added to both.
bool GameApp::isKnownScreen(const std::string& name) {
    return name == "MainLayer" || name == "GameLayer" || name == "ShopLayer" || name == "InfoLayer" ||
           name == "HelpLayer";
}

// The menu is already up at this point, so having nothing more to open counts as success. False
// makes the whole launch fail.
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
    if (!launch.online.empty()) return goOnline();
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
    // A match takes the place of the menu, while the other screens lie over it.
    if (name == "GameLayer") screens->addLayer(screen);
    else screens->addDialog(screen);
    return true;
}

bool GameApp::isOnlineStart(const std::string& what) {
    return what == "quick" || what == "friends" || what == "host" || net::parseRoomCode(what).has_value();
}

// "friends" and "host" go through the menu's online panel and so need the menu; "quick" and a
// room's code skip it and start a match directly.
bool GameApp::goOnline() {
    const std::string& what = launch.online;
    auto* menu = dynamic_cast<MainLayer*>(SceneManager::getInstance()->findLayer("MainLayer"));
    if (what == "friends" || what == "host") {
        OnlineLayer* panel = menu ? menu->openOnline() : nullptr;
        if (!panel) return false;
        kite::Node* button = UIUtils::seekNodeByName(panel, what == "host" ? "btn_online_host" : "btn_online_friends");
        // A layout without the button is no failure: the panel simply stays open for the player.
        if (button) panel->dealButtonClick(button);
        return true;
    }
    DataManager* profile = DataManager::getInstance();
    net::Hello hello;
    // Clamped before the narrowing cast, which alone would wrap: an index of 257 becomes 40 here,
    // not 1.
    hello.name = static_cast<uint8_t>(std::clamp(profile->getNameIndex(), 1, 40));
    hello.skin = static_cast<uint8_t>(std::clamp(profile->getSkinInUse(), 1, 16));
    if (const auto code = net::parseRoomCode(what)) {
        hello.intent = net::Intent::JoinCode;
        hello.code = *code;
    } else {
        // Also reached by text that is no valid code, as nothing is refused here; isOnlineStart is
        // the check for that.
        hello.intent = net::Intent::QuickPlay;
    }
    GameLayer* match = GameLayer::createOnlineLayer(
        std::make_unique<online::OnlineClient>(onlineServices.connector(onlineServices.server), hello));
    if (!match) return false;
    SceneManager::getInstance()->addLayer(match);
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
    // Covers both failures, an unreadable file and a viewer that could not be built, with problem
    // passed to each step for the reason. The current screen stays as it is.
    if (!viewer) {
        kite::logWarning(kLogTag, "cannot watch %s: %s", path.c_str(), problem.c_str());
        return;
    }
    SceneManager::getInstance()->addDialog(viewer);
}

void GameApp::applicationDidLeaveWindow() {
    // With no match on screen the lookup gives null, the cast passes it on, and nothing happens.
    if (auto* game = dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer")))
        game->pauseForLeftWindow();
}
