#pragma once

#include <memory>

#include "engine/core/Application.h"
#include "engine/hosts/HeadlessRunner.h"

namespace game {

// The native entry point: the host calls it once the library is loaded, to create the
// application object that then receives the life-cycle notifications.
std::unique_ptr<engine::Application> createApplication();

// What the headless runner needs of the game: its scene router and its record of scene types.
engine::HeadlessRunner::Hooks headlessHooks();

}  // namespace game
