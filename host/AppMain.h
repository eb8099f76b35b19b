#pragma once

#include <memory>

#include "engine/core/Application.h"

namespace game {

// The native entry point: the host calls it once the library is loaded, to create the
// application object that then receives the life-cycle notifications.
std::unique_ptr<engine::Application> createApplication();

}  // namespace game
