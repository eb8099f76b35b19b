#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/hosts/HeadlessRunner.h"

namespace game {

// The native entry point: the host calls it once the library is loaded, to create the
// application object that then receives the life-cycle notifications.
std::unique_ptr<engine::Application> createApplication();

// The game's record of scenes for every host's state dump: {"current", "previous"} scene types,
// "fileGroup", the group of files the current screen opens, and, in a stage, "stage" as its panel
// names it ("12-2").
nlohmann::json sceneState();

// What the headless runner needs of the game: its scene router and its record of scene types.
engine::HeadlessRunner::Hooks headlessHooks();

}  // namespace game
