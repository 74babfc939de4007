#pragma once
// The game inside a Java host: the native initialisation entry and what it keeps for the later
// calls (the JVM, the host over JNI, the application object, the engine's main thread).
#include <jni.h>
#include <memory>
#include <thread>
#include "app/GameApp.h"
#include "host/jni/JniHost.h"

class JniBridge {
public:
    // The native initialisation entry, on the host's thread with its environment. hostClass is
    // one of the host's classes: its class loader finds the others from any thread later. Keeps
    // the JavaVM, installs the JNI host, then writes the "main" log line and creates the
    // application object (nativeInit). Null on a second call or when the app cannot be created.
    static JniBridge* init(JNIEnv* env, jclass hostClass, GameApp::LaunchOptions options);
    // The bridge once init succeeded, else null.
    static JniBridge* get() { return bridge; }

    GameApp& getApp() { return *app; }
    JniHost& getHost() { return *host; }
    // The engine's main thread is the thread that initialised the game.
    bool isGameThread() const { return std::this_thread::get_id() == gameThread; }

private:
    JniBridge() = default;
    // Lives until the process ends, like the game's other singletons.
    static JniBridge* bridge;

    std::unique_ptr<JniHost> host;
    std::unique_ptr<GameApp> app;
    std::thread::id gameThread;
};
