/*
 * Chooses which object serves an Extras's requests by probing the running process in a fixed
 * order, where the first match wins.
 */
#include "engine/services/DesktopShell.h"
#include "engine/services/HostRequestLog.h"
#include "engine/services/JniHelper.h"
#include "platform/ExtrasImpl.h"
#include "platform/ExtrasImplAndroid.h"
#include "platform/ExtrasImplDesktop.h"
#include "platform/ExtrasImplNull.h"
#include "platform/ExtrasImplRecording.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/ExtrasImplWeb.h"
#endif

namespace game {

// A recording run never reaches a real host, even one that has a Java VM.
std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner) {
    if (engine::HostRequestLog::getInstance().isRecording()) {
        return std::make_unique<ExtrasImplRecording>();
    }
    // Of the implementations here only this one receives the owner, which it keeps as a raw
    // pointer.
    if (engine::JniHelper::getJavaVM() != nullptr) {
        return std::make_unique<ExtrasImplAndroid>(owner);
    }
#ifdef __EMSCRIPTEN__
    return std::make_unique<ExtrasImplWeb>();
#else
    if (engine::DesktopShell::isAvailable()) {
        return std::make_unique<ExtrasImplDesktop>();
    }
    // The last resort: a caller gets an object to call even when no host was found.
    return std::make_unique<ExtrasImplNull>();
#endif
}

}  // namespace game
