#pragma once
// The host interface over the Java Native Interface: each call looks up a static method of the
// host's classes, calls it and lets the class go again. A class or method that cannot be found
// (or a method that throws) makes the call unavailable; the Java exception is cleared so the
// JVM stays usable.
#include <jni.h>
#include <optional>
#include <string>
#include "host/Host.h"

class JniHost : public Host {
public:
    // The host's class with the game's calls and its two natives (pause, popScene).
    static constexpr const char* kTestJniClass = "com/vlek/tarpo/TestJni";
    // The host's main activity, which shows the tips dialog.
    static constexpr const char* kMainActivityClass = "com/vlek/tarpo/MainActivity";

    // classLoader: the loader of the host's classes (a local or global reference; the host keeps
    // its own global one). Null: classes are found with FindClass, which on a thread attached
    // later sees only the system classes.
    JniHost(JavaVM* vm, JNIEnv* env, jobject classLoader);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    std::optional<int> firstEntry() override;
    bool showAd() override;
    bool setIsShowExitDialog() override;
    bool showTipsDialog() override;

    // The calling thread's environment; a native thread is attached (as a daemon, detached again
    // when it ends). Null when the JVM refuses.
    JNIEnv* currentEnv() const;

private:
    // The class by its path ("a/b/C"), as a local reference; null (exception cleared) if absent.
    jclass findClass(JNIEnv* env, const char* classPath) const;
    // Calls a static "()V" method; false when it cannot be found or it threw.
    bool callStaticVoid(const char* classPath, const char* name);
    // Clears a pending exception; true if there was one. `what` names the call for the log.
    static bool clearException(JNIEnv* env, const char* what);

    JavaVM* vm;
    jobject loader = nullptr;          // global reference
    jmethodID loadClass = nullptr;     // ClassLoader.loadClass(String)
};
