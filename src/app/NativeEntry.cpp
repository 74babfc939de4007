/*
 * Creates the process's one GameApp; null means that one already exists, which is logged, or that
 * its allocation failed.
 */
#include "app/NativeEntry.h"
#include <new>
#include <utility>
#include "engine/base/Log.h"

GameApp* nativeInit(GameApp::LaunchOptions options) {
    kite::logf("main", "native init: creating the application");
    if (kite::Application::getInstance()) {
        kite::logf("main", "native init: the application already exists");
        return nullptr;
    }
    return new (std::nothrow) GameApp(std::move(options));
}
