#pragma once

namespace game {

// The folder this build generates the assets into: where the game, the bot and the monkey look
// unless told otherwise. Defined in a source file the build writes, the only one compiled with a
// path of the work tree, so that every other object is the same in any clone.
const char* defaultAssetDir();

}  // namespace game
