// Everything the library exports (see exports.map): the load hook, the native initialisation
// entry and the two natives of the host's TestJni class. The natives arrive on the host's thread
// and only queue their work for the start of the engine's next frame on its main thread, where
// the game state lives.
#include <jni.h>
#include "host/HostEvents.h"
#include "host/jni/JniBridge.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    return JNI_VERSION_1_6;
}

// The native initialisation entry: the host's loader calls it with its environment once the
// library is loaded (from one of the host's native methods, so that the host's classes can be
// found). Creates the application object; false on a second call or a failure.
JNIEXPORT jboolean brevon_native_init(JNIEnv* env) { return JniBridge::initFromHost(env) ? JNI_TRUE : JNI_FALSE; }

// static native void pause(): the host goes away; every snake stops.
JNIEXPORT void JNICALL Java_com_vlek_tarpo_TestJni_pause(JNIEnv*, jclass) { hostPause(); }

// static native void popScene(): the host is back; the snakes go on and the match re-reads the
// item stock.
JNIEXPORT void JNICALL Java_com_vlek_tarpo_TestJni_popScene(JNIEnv*, jclass) { hostResume(); }

} // extern "C"
