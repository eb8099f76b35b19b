#include "engine/services/HostRequestLog.h"
#include "engine/services/JniHelper.h"
#include "platform/ExtrasImpl.h"
#include "platform/ExtrasImplAndroid.h"
#include "platform/ExtrasImplNull.h"
#include "platform/ExtrasImplRecording.h"

namespace game {

// A recording run never reaches a real host, even one that has a Java VM.
std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner) {
    if (engine::HostRequestLog::getInstance().isRecording()) {
        return std::make_unique<ExtrasImplRecording>();
    }
    if (engine::JniHelper::getJavaVM() != nullptr) {
        return std::make_unique<ExtrasImplAndroid>(owner);
    }
    return std::make_unique<ExtrasImplNull>();
}

}  // namespace game
