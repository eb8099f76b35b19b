#pragma once

#include <jni.h>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Access to the Java VM that hosts the game. Only the JNIEnv/JavaVM function tables are used, so
// this works against whatever VM the host hands over (ART on Android, HotSpot in tests).
class JniHelper {
  public:
    // Set by the host: JNI_OnLoad on Android, after JNI_CreateJavaVM elsewhere. nullptr forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread first if needed (it is detached again
    // when the thread ends). nullptr without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Looks up a static method by class path ("org/x/Y"), name and JNI signature. On success the
    // caller owns the local reference info.classID. On failure (no VM, class or method missing)
    // it clears the pending Java exception, logs what was not found, leaves no local reference
    // behind, resets info and returns false.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature);

    // If a Java exception is pending: logs it with the context text, clears it, returns true.
    static bool clearPendingException(JNIEnv* env, const char* context);
};

}  // namespace engine
