// The natives of com.vlek.tarpo.NativeGame, the Java host test's own class: it starts the game
// headless through the bridge's initialisation, steps its frames on its own thread, touches
// nodes by name and reads back the state. Every call but init must come from the thread that ran
// init (the engine's main thread); another thread gets an IllegalStateException.
#include <jni.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "profile/ProfileLocation.h"
#include "app/MainScene.h"
#include "program/StateDump.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextAtlas.h"
#include "host/Host.h"
#include "host/jni/JniBridge.h"
#include "jni/native/HeadlessRunner.h"
#include "match/GameLayer.h"
#include "profile/DataManager.h"

namespace {

constexpr const char* kLogTag = "host";
// The touch id of scripted clicks and of the held joystick finger.
constexpr int kClickTouch = 0;
constexpr int kStickTouch = 1;

// The thread that initialised the game, once it did: the engine's main thread.
std::optional<std::thread::id> gameThread;

std::string utf8Of(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// True on the game's thread after a successful init; otherwise throws into Java.
bool onGameThread(JNIEnv* env) {
    const char* problem = !gameThread ? "the game is not initialised"
                          : *gameThread != std::this_thread::get_id() ? "called off the game's thread"
                                                                      : nullptr;
    if (!problem) return true;
    jclass error = env->FindClass("java/lang/IllegalStateException");
    if (error) {
        env->ThrowNew(error, problem);
        env->DeleteLocalRef(error);
    }
    return false;
}

// First node of that name in pre-order under `node` that is visible with all its parents.
kite::Node* findVisible(kite::Node* node, const std::string& name) {
    if (!node->isVisible()) return nullptr;
    if (node->getName() == name) return node;
    for (kite::Node* child : node->getChildren()) {
        if (kite::Node* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// "node" or "Layer/node": searched in the scene's layers from the top one down, so a dialog's
// button wins over a same-named one of the screen under it.
kite::Node* findNode(const std::string& path) {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    const size_t slash = path.find('/');
    const std::string layer = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<kite::Node*>& layers = scene->getChildren();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (!layer.empty() && (*it)->getName() != layer) continue;
        if (kite::Node* found = findVisible(*it, name)) return found;
    }
    return nullptr;
}

GameLayer* runningMatch() {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    auto* game = scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
    return game && game->isRunning() ? game : nullptr;
}

kite::EventDispatcher& input() { return kite::Director::getInstance()->getEventDispatcher(); }

} // namespace

extern "C" {

// static native boolean init(String resourceDir, String profileDir, long seed)
JNIEXPORT jboolean JNICALL Java_com_vlek_tarpo_NativeGame_init(JNIEnv* env, jclass, jstring resourceDir,
                                                                jstring profileDir, jlong seed) {
    const std::string resources = utf8Of(env, resourceDir);
    const std::string profile = utf8Of(env, profileDir);
    if (resources.empty()) return JNI_FALSE;
    // Both before the launch: the menu reads the profile and its pictures while it is built.
    if (!profile.empty()) ProfileLocation::useFolder(profile);
    kite::Resources::instance().setRoot(resources);
    GameApp::LaunchOptions launch;
    launch.seed = static_cast<long>(seed);
    // As a host does, with the environment only: the host's classes are found from this
    // native method's class loader.
    if (!JniBridge::initFromHost(env, std::move(launch))) return JNI_FALSE;
    gameThread = std::this_thread::get_id();
    return HeadlessRunner::launch(*kite::Application::getInstance()) ? JNI_TRUE : JNI_FALSE;
}

// static native int step(int frames): frames actually run.
JNIEXPORT jint JNICALL Java_com_vlek_tarpo_NativeGame_step(JNIEnv* env, jclass, jint frames) {
    if (!onGameThread(env)) return 0;
    return static_cast<jint>(HeadlessRunner::step(frames));
}

// static native boolean clickNode(String path): a touch down and up at the node's centre.
JNIEXPORT jboolean JNICALL Java_com_vlek_tarpo_NativeGame_clickNode(JNIEnv* env, jclass, jstring path) {
    if (!onGameThread(env)) return JNI_FALSE;
    const std::string name = utf8Of(env, path);
    kite::Node* node = findNode(name);
    if (!node) {
        kite::logWarning(kLogTag, "no visible node \"%s\" to click", name.c_str());
        return JNI_FALSE;
    }
    const kite::Size size = node->getContentSize();
    const kite::Vec2 centre = node->nodeToWorldTransform().apply({size.width / 2.f, size.height / 2.f});
    input().touchBegan(kClickTouch, centre);
    input().touchEnded(kClickTouch, centre);
    return JNI_TRUE;
}

// static native void touchDown/touchMove/touchUp(float x, float y): the held finger, in design points.
JNIEXPORT void JNICALL Java_com_vlek_tarpo_NativeGame_touchDown(JNIEnv* env, jclass, jfloat x, jfloat y) {
    if (onGameThread(env)) input().touchBegan(kStickTouch, {x, y});
}

JNIEXPORT void JNICALL Java_com_vlek_tarpo_NativeGame_touchMove(JNIEnv* env, jclass, jfloat x, jfloat y) {
    if (onGameThread(env)) input().touchMoved(kStickTouch, {x, y});
}

JNIEXPORT void JNICALL Java_com_vlek_tarpo_NativeGame_touchUp(JNIEnv* env, jclass, jfloat x, jfloat y) {
    if (onGameThread(env)) input().touchEnded(kStickTouch, {x, y});
}

// static native void pressBack(): the phone's back key, pressed and released.
JNIEXPORT void JNICALL Java_com_vlek_tarpo_NativeGame_pressBack(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return;
    input().keyPressed(kite::KeyCode::Back);
    input().keyReleased(kite::KeyCode::Back);
}

// static native String sceneChildren(): the names of the layers in the scene, bottom first,
// joined by ','.
JNIEXPORT jstring JNICALL Java_com_vlek_tarpo_NativeGame_sceneChildren(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return nullptr;
    std::string names;
    if (kite::Scene* scene = kite::Director::getInstance()->getRunningScene()) {
        for (const kite::Node* child : scene->getChildren()) {
            if (!names.empty()) names += ',';
            names += child->getName();
        }
    }
    return env->NewStringUTF(names.c_str());
}

// static native boolean isGameLayerRunning()
JNIEXPORT jboolean JNICALL Java_com_vlek_tarpo_NativeGame_isGameLayerRunning(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return JNI_FALSE;
    return runningMatch() ? JNI_TRUE : JNI_FALSE;
}

// static native boolean isMatchOver() / isMatchPaused(): false with no match running.
JNIEXPORT jboolean JNICALL Java_com_vlek_tarpo_NativeGame_isMatchOver(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return JNI_FALSE;
    GameLayer* game = runningMatch();
    return game && game->getIsGameOver() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vlek_tarpo_NativeGame_isMatchPaused(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return JNI_FALSE;
    GameLayer* game = runningMatch();
    return game && game->getIsPause() ? JNI_TRUE : JNI_FALSE;
}

// static native int snakeCount() / movableSnakes(): registered snakes, and those that may move.
JNIEXPORT jint JNICALL Java_com_vlek_tarpo_NativeGame_snakeCount(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return 0;
    GameLayer* game = runningMatch();
    return game ? static_cast<jint>(game->getWorld().balls().size()) : 0;
}

JNIEXPORT jint JNICALL Java_com_vlek_tarpo_NativeGame_movableSnakes(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return 0;
    GameLayer* game = runningMatch();
    jint count = 0;
    if (game)
        for (const sim::Ball& b : game->getWorld().balls()) count += b.canMove ? 1 : 0;
    return count;
}

// static native float[] playerPosition(): the player's ball in the arena, {x, y}; null with no
// match or no player snake.
JNIEXPORT jfloatArray JNICALL Java_com_vlek_tarpo_NativeGame_playerPosition(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return nullptr;
    GameLayer* game = runningMatch();
    const sim::Ball* player = game ? game->getWorld().player() : nullptr;
    if (!player) return nullptr;
    const kite::Vec2 head = player->position;
    const jfloat xy[2] = {head.x, head.y};
    jfloatArray result = env->NewFloatArray(2);
    if (result) env->SetFloatArrayRegion(result, 0, 2, xy);
    return result;
}

// static native String labelText(String path): the text of a number label; null if none.
JNIEXPORT jstring JNICALL Java_com_vlek_tarpo_NativeGame_labelText(JNIEnv* env, jclass, jstring path) {
    if (!onGameThread(env)) return nullptr;
    auto* label = dynamic_cast<kite::ui::TextAtlas*>(findNode(utf8Of(env, path)));
    return label ? env->NewStringUTF(label->getString().c_str()) : nullptr;
}

// static native void addItemStock(int item, int delta): changes the stored stock of an item
// (1 invincibility, 2 growth) behind the match's back, as a shop in the host would.
JNIEXPORT void JNICALL Java_com_vlek_tarpo_NativeGame_addItemStock(JNIEnv* env, jclass, jint item, jint delta) {
    if (onGameThread(env)) DataManager::getInstance()->addItemStock(item, delta);
}

// static native boolean showAdFromNativeThread(): "showAd" asked from a thread the JVM did not
// start (attached for the call): the host's classes must still be found.
JNIEXPORT jboolean JNICALL Java_com_vlek_tarpo_NativeGame_showAdFromNativeThread(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return JNI_FALSE;
    Host& host = Host::get();
    bool shown = false;
    std::thread worker([&host, &shown] { shown = host.showAd(); });
    worker.join();
    return shown ? JNI_TRUE : JNI_FALSE;
}

// static native String state(): the JSON state dump of the running game.
JNIEXPORT jstring JNICALL Java_com_vlek_tarpo_NativeGame_state(JNIEnv* env, jclass) {
    if (!onGameThread(env)) return nullptr;
    return env->NewStringUTF(StateDump::toJson().c_str());
}

} // extern "C"
