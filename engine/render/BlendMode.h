#pragma once

namespace engine {

// How a draw combines with what is below. Textures hold straight (not premultiplied) alpha.
enum class BlendMode {
    Alpha,     // src * a + dst * (1 - a)
    Additive,  // src * a + dst
};

// The blend an emitter's GL blend factors ask for, on straight-alpha textures.
BlendMode blendModeForFactors(int source, int destination);

}  // namespace engine
