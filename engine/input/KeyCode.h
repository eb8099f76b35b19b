#pragma once

namespace engine {

// Key codes as the game sees them; hosts map Escape and the Android back key to Back.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Backspace = 7,
    Enter = 35,
    Space = 59,
};

}  // namespace engine
