/*
 * Finds the calling thread's JNI environment through a VM pointer shared by all threads, and looks
 * up static Java methods with it. A thread the VM does not know yet is attached on first use, and
 * a thread-local object detaches it when the thread ends. Lookups turn Java exceptions into log
 * text, clearing them before further JNI calls, since most of those are not allowed while one is
 * pending. The VM has to be set first, otherwise getEnv() returns null and lookups fail.
 */
#include "engine/services/JniHelper.h"

#include <atomic>
#include <string>

#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Atomic because one thread may set the VM while others ask for an environment.
std::atomic<JavaVM*> currentVm{nullptr};

// A VM cannot shut down, and ART aborts, while a finished native thread is still attached, so a
// thread attached here is detached when it ends.
class ThreadAttachment {
  public:
    ThreadAttachment() = default;
    ThreadAttachment(const ThreadAttachment&) = delete;
    ThreadAttachment& operator=(const ThreadAttachment&) = delete;
    ~ThreadAttachment() {
        // Null means this code did not attach the thread, as with one that Java started; such a
        // thread is not ours to detach.
        if (vm_ != nullptr) {
            vm_->DetachCurrentThread();
        }
    }
    void attachedTo(JavaVM* vm) { vm_ = vm; }

  private:
    JavaVM* vm_ = nullptr;
};

thread_local ThreadAttachment threadAttachment;

// Android's jni.h declares the parameter as JNIEnv**, the desktop JDK header as void**, hence the
// two branches.
jint attachCurrentThread(JavaVM* vm, JNIEnv** env) {
#if defined(__ANDROID__)
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

void discardException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
}

// The throwable's toString(), e.g. "java.lang.NoSuchMethodError: showAd".
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "(no description)";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    // A failed lookup leaves an exception pending, which must go before the next JNI call.
    // toString() may throw as well, and in both cases the placeholder text is returned.
    discardException(env);
    jobject result = toString != nullptr ? env->CallObjectMethod(thrown, toString) : nullptr;
    discardException(env);
    if (result != nullptr) {
        jstring string = static_cast<jstring>(result);
        if (const char* chars = env->GetStringUTFChars(string, nullptr); chars != nullptr) {
            text = chars;
            env->ReleaseStringUTFChars(string, chars);
        }
        discardException(env);
        env->DeleteLocalRef(result);
    }
    env->DeleteLocalRef(type);
    return text;
}

// Clears the pending exception and returns its description; empty when none was pending.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return {};
    }
    // Take the reference before clearing, because ExceptionOccurred returns null afterwards;
    // describe() then makes its calls with nothing pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = thrown != nullptr ? describe(env, thrown) : "(no description)";
    if (thrown != nullptr) {
        env->DeleteLocalRef(thrown);
    }
    return text;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    currentVm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return currentVm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = currentVm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) {
        return env;
    }
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, ends here.
    if (status != JNI_EDETACHED) {
        Log::error("JniHelper: GetEnv failed with status %d", static_cast<int>(status));
        return nullptr;
    }
    if (attachCurrentThread(vm, &env) != JNI_OK || env == nullptr) {
        Log::error("JniHelper: could not attach this thread to the Java VM");
        return nullptr;
    }
    threadAttachment.attachedTo(vm);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature) {
    info = JniMethodInfo{};
    if (classPath == nullptr || methodName == nullptr || signature == nullptr) {
        Log::warning("JniHelper: a static method lookup needs a class path, name and signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        Log::warning("JniHelper: no Java VM to look up static method %s.%s%s", classPath,
                     methodName, signature);
        return false;
    }
    // JNI calls with an exception pending are undefined; someone else's leftover must not turn
    // into a failed lookup here.
    clearPendingException(env, "exception left pending by earlier JNI code");

    jclass type = env->FindClass(classPath);
    if (type == nullptr) {
        const std::string cause = takeException(env);
        Log::warning("JniHelper: class %s not found (looking up static method %s%s): %s", classPath,
                     methodName, signature, cause.c_str());
        return false;
    }
    jmethodID method = env->GetStaticMethodID(type, methodName, signature);
    if (method == nullptr) {
        const std::string cause = takeException(env);
        env->DeleteLocalRef(type);
        Log::warning("JniHelper: static method %s.%s%s not found: %s", classPath, methodName,
                     signature, cause.c_str());
        return false;
    }
    // env and the local reference type belong to the calling thread, so the filled info must be
    // used on this thread and not kept for another.
    info = JniMethodInfo{env, type, method};
    return true;
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) {
        return false;
    }
    const std::string text = takeException(env);
    Log::warning("JniHelper: %s: %s", context != nullptr ? context : "Java call", text.c_str());
    return true;
}

}  // namespace engine
