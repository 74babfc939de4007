/*
 * Turns each host call into a static Java method call. currentEnv() supplies the thread's
 * environment, attaching the thread if needed, findClass() resolves the class through the stored
 * loader, and clearException() turns a Java failure into a log line and an "unavailable" result.
 * Classes are looked up anew on each call, so no class reference is kept between calls.
 */
#include "host/jni/JniHost.h"
#include <algorithm>
#include "engine/base/Log.h"

namespace {

constexpr const char* kLogTag = "host";
constexpr jint kJniVersion = JNI_VERSION_1_6;

// Detaches a thread that the bridge attached, when that thread ends: an attached thread that
// exits without detaching keeps the JVM from shutting down cleanly.
class AttachedThread {
public:
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
    JavaVM* vm = nullptr;
};

// One per thread. Its vm stays null unless currentEnv() attached the thread, so threads that
// belong to Java are never detached here.
thread_local AttachedThread attachedThread;

// "a/b/C" -> "a.b.C", the binary name ClassLoader.loadClass wants.
std::string binaryName(const char* classPath) {
    std::string name(classPath);
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

} // namespace

// The loader is stored last, after loadClass was found. A non-null loader therefore means that
// loadClass is usable too, which findClass() relies on; any earlier return leaves the FindClass
// route.
JniHost::JniHost(JavaVM* javaVm, JNIEnv* env, jobject classLoader) : vm(javaVm) {
    if (!env || !classLoader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!loaderClass) {
        clearException(env, "java/lang/ClassLoader");
        return;
    }
    loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (!loadClass) {
        clearException(env, "ClassLoader.loadClass");
        return;
    }
    // A local reference is valid only on its own thread and until the native call returns; the
    // global one serves later calls from other threads.
    loader = env->NewGlobalRef(classLoader);
}

JniHost::~JniHost() {
    if (!loader) return;
    // Only when this thread is still known to the JVM; at JVM shutdown the reference goes anyway.
    JNIEnv* env = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK && env)
        env->DeleteGlobalRef(loader);
}

JNIEnv* JniHost::currentEnv() const {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) {
        kite::logWarning(kLogTag, "no Java environment on this thread (GetEnv: %d)", static_cast<int>(state));
        return nullptr;
    }
    // Attached as a daemon, so that this thread does not hold up the JVM's shutdown. Later calls
    // on the same thread get JNI_OK from GetEnv and skip this step.
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("brevon-game"), nullptr};
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK || !env) {
        kite::logWarning(kLogTag, "cannot attach this thread to the Java VM");
        return nullptr;
    }
    attachedThread.vm = vm;
    return env;
}

bool JniHost::clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    kite::logWarning(kLogTag, "host call %s failed; skipped", what);
    return true;
}

jclass JniHost::findClass(JNIEnv* env, const char* classPath) const {
    jclass cls = nullptr;
    if (loader) {
        jstring name = env->NewStringUTF(binaryName(classPath).c_str());
        if (name) {
            cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            env->DeleteLocalRef(name);
        }
    } else {
        cls = env->FindClass(classPath);
    }
    // Checked before the null test: loadClass reports an absent class by throwing, and the
    // exception must be cleared before the next JNI call.
    if (clearException(env, classPath)) {
        if (cls) env->DeleteLocalRef(cls);
        return nullptr;
    }
    if (!cls) kite::logWarning(kLogTag, "host class %s not found; skipped", classPath);
    return cls;
}

std::optional<int> JniHost::firstEntry() {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    jclass cls = findClass(env, kTestJniClass);
    if (!cls) return std::nullopt;
    std::optional<int> answer;
    jmethodID method = env->GetStaticMethodID(cls, "firstEntry", "()I");
    if (method) {
        const jint value = env->CallStaticIntMethod(cls, method);
        // The returned value means nothing if the method threw, so it becomes the answer only
        // after the exception check. nullopt stays distinct from a real 0.
        if (!clearException(env, "firstEntry")) answer = static_cast<int>(value);
    } else {
        clearException(env, "firstEntry");
    }
    env->DeleteLocalRef(cls);
    return answer;
}

bool JniHost::callStaticVoid(const char* classPath, const char* name) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    jclass cls = findClass(env, classPath);
    if (!cls) return false;
    bool called = false;
    jmethodID method = env->GetStaticMethodID(cls, name, "()V");
    if (method) {
        env->CallStaticVoidMethod(cls, method);
        called = !clearException(env, name);
    } else {
        clearException(env, name);
    }
    // Released by hand because an attached native thread has no returning Java frame to free its
    // local references; they would pile up until it detaches.
    env->DeleteLocalRef(cls);
    return called;
}

bool JniHost::showAd() { return callStaticVoid(kTestJniClass, "showAd"); }

bool JniHost::setIsShowExitDialog() { return callStaticVoid(kTestJniClass, "setIsShowExitDialog"); }

bool JniHost::showTipsDialog() { return callStaticVoid(kMainActivityClass, "showTipsDialog"); }
