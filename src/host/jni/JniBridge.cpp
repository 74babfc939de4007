/*
 * Starts the game under a Java host: finds a class loader, builds the JNI host around it, installs
 * that host and then creates the application object. The finished bridge is stored in a static
 * pointer, which also marks the process as initialised; a failed attempt leaves it null, so init()
 * may be tried again.
 */
#include "host/jni/JniBridge.h"
#include <new>
#include <utility>
#include "app/NativeEntry.h"
#include "engine/base/Log.h"

JniBridge* JniBridge::bridge = nullptr;

namespace {

constexpr const char* kLogTag = "host";

// The loader of the host's class, falling back to the system class loader (a class of the boot
// loader answers null). A local reference, or null with no exception pending.
jobject classLoaderOf(JNIEnv* env, jclass hostClass) {
    jobject loader = nullptr;
    if (hostClass) {
        jclass classClass = env->GetObjectClass(hostClass);
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        if (getLoader) loader = env->CallObjectMethod(hostClass, getLoader);
        env->DeleteLocalRef(classClass);
        // One check covers both a failed method lookup and a throwing call. It may come after
        // DeleteLocalRef, which JNI allows while an exception is pending; most other calls are
        // not.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            loader = nullptr;
        }
    }
    if (loader) return loader;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        if (system) loader = env->CallStaticObjectMethod(loaderClass, system);
        env->DeleteLocalRef(loaderClass);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        loader = nullptr;
    }
    return loader;
}

} // namespace

bool JniBridge::init(JNIEnv* env, jclass hostClass, GameApp::LaunchOptions options) {
    if (bridge) {
        kite::logWarning(kLogTag, "the game is already initialised in this process");
        return false;
    }
    if (!env) return false;
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK || !vm) {
        kite::logError(kLogTag, "no Java VM behind the given environment");
        return false;
    }
    std::unique_ptr<JniBridge> made(new (std::nothrow) JniBridge());
    if (!made) return false;
    jobject loader = classLoaderOf(env, hostClass);
    made->host = std::make_unique<JniHost>(vm, env, loader);
    if (loader) env->DeleteLocalRef(loader);

    // Installed before nativeInit so that a host call made during creation already reaches Java.
    // On failure the previous host goes back before `made` is destroyed, or Host::get() would
    // return a dead object. A null previous restores the desktop host.
    Host* previous = Host::install(made->host.get());
    made->app.reset(nativeInit(std::move(options)));
    if (!made->app) {
        Host::install(previous);
        return false;
    }
    bridge = made.release();
    return true;
}

bool JniBridge::initFromHost(JNIEnv* env, GameApp::LaunchOptions options) {
    if (!env) return false;
    jclass hostClass = env->FindClass(JniHost::kTestJniClass);
    // A failed FindClass leaves an exception pending, which must go before init() makes further
    // JNI calls. init() accepts the null class and uses the system class loader.
    if (!hostClass && env->ExceptionCheck()) env->ExceptionClear();
    const bool made = init(env, hostClass, std::move(options));
    if (hostClass) env->DeleteLocalRef(hostClass);
    return made;
}
