/*
 * Keeps one process-wide pointer to the latest application object.
 */
#include "engine/core/Application.h"

#include "engine/services/Log.h"

namespace engine {
namespace {
Application* current = nullptr;
}

Application::Application() {
    if (current) {
        Log::warning("a second application object replaces the first");
    }
    current = this;
}

Application::~Application() {
    // A replaced object must not clear the pointer to its successor.
    if (current == this) {
        current = nullptr;
    }
}

Application* Application::getInstance() {
    return current;
}

}  // namespace engine
