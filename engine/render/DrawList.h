#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/BlendMode.h"

namespace engine {

class Texture;

// One frame's drawing as textured, coloured triangles in frame pixels (origin top-left), in
// painting order. Building it needs no graphics device; a backend submits it.
class DrawList {
  public:
    struct Vertex {
        float x, y;
        Color4B color;
        float u, v;
    };
    struct Command {
        Texture* texture;  // null: solid colour
        BlendMode blend;
        std::optional<Rect> clip;  // frame pixels, origin top-left
        uint32_t firstIndex;
        uint32_t indexCount;
    };

    void clear();
    // Appends triangles; consecutive ones with the same texture, blend and clip share a command.
    void addTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, size_t vertexCount,
                      const int* indices, size_t indexCount);
    void pushClip(Rect frameRect);
    void popClip();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
};

}  // namespace engine
