/*
 * Turns each request into a call of a static Java method on the host activity. All of them go
 * through one helper that looks the method up, calls it, clears an exception and releases the
 * class reference.
 */
#include "platform/ExtrasImplAndroid.h"

#include <utility>

#include "engine/services/JniHelper.h"

namespace game {
namespace {

// The arguments pass through C varargs unchecked, so their types must match the JNI signature:
// "(I)V" takes one jint.
template <typename... Args>
void callStaticVoid(const std::string& activityClass, const char* method, const char* signature,
                    Args... args) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, activityClass.c_str(), method, signature)) {
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
    // A pending exception would make every later JNI call on this thread undefined.
    const std::string context = activityClass + "." + method + signature + " threw";
    engine::JniHelper::clearPendingException(info.env, context.c_str());
    // Local references otherwise last until control returns to Java, and repeated requests would
    // pile them up.
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace

ExtrasImplAndroid::ExtrasImplAndroid(Extras* owner, std::string activityClass)
    : owner_(owner), activityClass_(std::move(activityClass)) {}

void ExtrasImplAndroid::loadAds(int kind) {
    callStaticVoid(activityClass_, "loadAd", "(I)V", static_cast<jint>(kind));
}

void ExtrasImplAndroid::showAds(int kind) {
    callStaticVoid(activityClass_, "showAd", "(I)V", static_cast<jint>(kind));
}

void ExtrasImplAndroid::showShareContent() {
    callStaticVoid(activityClass_, "showShareContent", "()V");
}

void ExtrasImplAndroid::openAppStore() {
    callStaticVoid(activityClass_, "openAppStore", "()V");
}

void ExtrasImplAndroid::openPrivacyPolicy() {
    callStaticVoid(activityClass_, "openPrivacyPolicy", "()V");
}

}  // namespace game
