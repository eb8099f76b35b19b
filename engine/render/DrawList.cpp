/*
 * Triangles gather in shared vertex and index arrays, while each command covers one contiguous run
 * of indices drawn with the same state. addTriangles() extends the last command or opens a new
 * one, so painting order is kept. The clip stack decides the clip a new command copies, and later
 * pushes or pops leave recorded commands unchanged.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace engine {

BlendMode blendModeForFactors([[maybe_unused]] int source, int destination) {
    // GL_ONE as the destination factor keeps what is below: the glow of additive particles.
    // Every other pair is drawn as plain alpha, which is what premultiplied factors mean for
    // straight-alpha textures.
    constexpr int kGlOne = 1;
    return destination == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
}

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
}

void DrawList::addTriangles(Texture* texture, BlendMode blend, const Vertex* vertices,
                            size_t vertexCount, const int* indices, size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) {
        return;
    }
    const auto clip = clips_.empty() ? std::optional<Rect>() : std::optional<Rect>(clips_.back());
    // Only the last command is a candidate: joining an earlier one would paint these triangles
    // beneath what was added since.
    if (commands_.empty() || commands_.back().texture != texture ||
        commands_.back().blend != blend || commands_.back().clip != clip) {
        // Must precede the index insertion, since the run starts at the current end. The texture
        // is held as a raw pointer, so it has to outlive the command's use.
        commands_.push_back({texture, blend, clip, uint32_t(indices_.size()), 0});
    }
    // Callers number their vertices from 0; with 4 vertices already stored, 0 1 2 becomes 4 5 6.
    const int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) {
        indices_.push_back(base + indices[i]);
    }
    commands_.back().indexCount += uint32_t(indexCount);
}

void DrawList::pushClip(Rect r) {
    if (!clips_.empty()) {
        // The top entry is already cut to all those below it, so intersecting with it alone is
        // enough.
        const Rect& outer = clips_.back();
        const float minX = std::max(outer.getMinX(), r.getMinX());
        const float minY = std::max(outer.getMinY(), r.getMinY());
        const float maxX = std::min(outer.getMaxX(), r.getMaxX());
        const float maxY = std::min(outer.getMaxY(), r.getMaxY());
        // Disjoint clips give an empty rectangle: spans 0 to 10 and 20 to 30 yield max(0, 10 - 20)
        // = 0.
        r = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    clips_.push_back(r);
}

void DrawList::popClip() {
    if (clips_.empty()) {
        Log::warning("DrawList: popClip without a clip");
        return;
    }
    clips_.pop_back();
}

}  // namespace engine
