#pragma once
// The game inside a Java host: the native initialisation entry and what it keeps for the later
// calls (the host over JNI and the application object).
#include <jni.h>
#include <memory>
#include "app/GameApp.h"
#include "host/jni/JniHost.h"

class JniBridge {
public:
    // The native initialisation entry, on the host's thread with its environment. hostClass is
    // one of the host's classes: its class loader finds the others from any thread later. Keeps
    // the JavaVM, installs the JNI host, then writes the "main" log line and creates the
    // application object (nativeInit). False on a second call or when the app cannot be created.
    static bool init(JNIEnv* env, jclass hostClass, GameApp::LaunchOptions options);
    // The same for a host that hands over only its environment: the host's class is looked up
    // with the environment's FindClass, which inside one of the host's native methods searches
    // the host's own class loader.
    static bool initFromHost(JNIEnv* env, GameApp::LaunchOptions options = {});

private:
    JniBridge() = default;
    // Lives until the process ends, like the game's other singletons.
    static JniBridge* bridge;

    std::unique_ptr<JniHost> host;
    std::unique_ptr<GameApp> app;
};
