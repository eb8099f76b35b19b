/*
 * Creates, copies and runs an instant that calls a stored function; an empty function is accepted
 * with a warning, and execute() then does nothing.
 */
#include "engine/actions/CallFunc.h"

#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> function) {
    if (!function) {
        Log::warning("CallFunc created without a function; it will do nothing");
    }
    return std::unique_ptr<CallFunc>(new CallFunc(std::move(function)));
}

std::unique_ptr<Action> CallFunc::clone() const {
    return std::unique_ptr<Action>(new CallFunc(*this));
}

void CallFunc::execute() {
    if (function_) {
        function_();
    }
}

}  // namespace engine
