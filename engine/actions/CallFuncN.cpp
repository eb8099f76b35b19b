/*
 * Creates, copies and runs an instant that passes its target to a stored function; an empty
 * function brings a warning and is skipped on execution.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        Log::warning("CallFuncN created without a function; it will do nothing");
    }
    return std::unique_ptr<CallFuncN>(new CallFuncN(std::move(function)));
}

std::unique_ptr<Action> CallFuncN::clone() const {
    return std::unique_ptr<Action>(new CallFuncN(*this));
}

void CallFuncN::execute() {
    if (function_) {
        function_(target_);
    }
}

}  // namespace engine
