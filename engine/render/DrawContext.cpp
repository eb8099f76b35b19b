/*
 * Shapes given in a node's local space become triangles in frame pixels, appended to the draw
 * list. drawFrame() builds its own quad, because an atlas frame may be trimmed or stored turned.
 * fillRect() goes through drawTextureRect() to fillPolygon(), which handles any convex outline.
 * Both routes apply toFrame_ to each vertex and drop transparent or degenerate draws before
 * anything reaches the list.
 */
#include "engine/render/DrawContext.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"

namespace engine {
namespace {

// The corners run round the outline, so the diagonal from 0 to 2 splits the quad into two
// triangles.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

bool DrawContext::isDegenerate() const {
    // A node scaled to nothing covers no pixel; the software rasteriser must never see it.
    const float det = toFrame_.determinant();
    // A NaN or infinite scale or skew shows up in the determinant; the translation has no part in
    // it and is tested separately.
    return det == 0.0f || !std::isfinite(det) || !std::isfinite(toFrame_.tx) ||
           !std::isfinite(toFrame_.ty);
}

void DrawContext::drawFrame(const SpriteFrame& frame, Color4B color, bool flipX, bool flipY,
                            BlendMode blend) {
    Texture* texture = frame.texture.get();
    if (!texture || color.a == 0 || isDegenerate()) {
        return;
    }
    const Size trimmed = frame.rect.size;
    // The offset is measured between the centres of the untrimmed box and the trimmed image. A 60
    // wide image in a 100 wide box with offset 5 starts at (100 - 60) / 2 + 5 = 25 and ends at 85.
    const float x0 = (frame.originalSize.width - trimmed.width) * 0.5f + frame.offset.x;
    const float y0 = (frame.originalSize.height - trimmed.height) * 0.5f + frame.offset.y;
    // Corners in local space: bottom-left, bottom-right, top-right, top-left.
    const Vec2 corners[4] = {{x0, y0},
                             {x0 + trimmed.width, y0},
                             {x0 + trimmed.width, y0 + trimmed.height},
                             {x0, y0 + trimmed.height}};
    const float tw = float(texture->width());
    const float th = float(texture->height());
    const float left = frame.rect.origin.x / tw;
    const float top = frame.rect.origin.y / th;
    Vec2 uv[4];
    if (!frame.rotated) {
        const float right = (frame.rect.origin.x + trimmed.width) / tw;
        const float bottom = (frame.rect.origin.y + trimmed.height) / th;
        uv[0] = {left, bottom};
        uv[1] = {right, bottom};
        uv[2] = {right, top};
        uv[3] = {left, top};
    } else {
        // Stored turned clockwise: the upright top edge runs down the region's right side.
        const float right = (frame.rect.origin.x + trimmed.height) / tw;
        // The frame's size stays upright while its region is turned, so the extents swap: a 40 x
        // 20 image takes 20 columns and 40 rows of the texture.
        const float bottom = (frame.rect.origin.y + trimmed.width) / th;
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, bottom};
        uv[3] = {right, top};
    }
    // Flips exchange texture coordinates and leave the corners in place. Since uv is indexed by
    // upright corner, the same swaps serve turned frames too.
    if (flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    DrawList::Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toFrame_.apply(corners[i]);
        v[i] = {p.x, p.y, color, uv[i].x, uv[i].y};
    }
    list_.addTriangles(texture, blend, v, 4, kQuadIndices, 6);
}

void DrawContext::drawTextureRect(Texture* texture, Rect local, Rect region, Color4B color,
                                  BlendMode blend) {
    const Vec2 corners[4] = {{local.getMinX(), local.getMinY()},
                             {local.getMaxX(), local.getMinY()},
                             {local.getMaxX(), local.getMaxY()},
                             {local.getMinX(), local.getMaxY()}};
    fillPolygon(texture, corners, 4, local, region, color, blend);
}

void DrawContext::fillRect(Rect local, Color4B color) {
    // With a null texture the region is never used: fillPolygon() leaves the coordinates at zero.
    drawTextureRect(nullptr, local, {}, color);
}

void DrawContext::fillPolygon(Texture* texture, const Vec2* points, size_t count, Rect local,
                              Rect region, Color4B color, BlendMode blend) {
    // A shape clipped away to nothing, as a progress slice can be, arrives with fewer than three
    // points and ends here.
    if (count < 3 || color.a == 0 || isDegenerate()) {
        return;
    }
    const float tw = texture ? float(texture->width()) : 1.0f;
    const float th = texture ? float(texture->height()) : 1.0f;
    // Quads and pie slices fit on the stack; only long outlines allocate.
    constexpr size_t kInline = 16;
    DrawList::Vertex inlineVertices[kInline];
    // A fan over n vertices has n - 2 triangles, so 16 vertices need 14 * 3 = 42 indices.
    int inlineIndices[(kInline - 2) * 3];
    std::vector<DrawList::Vertex> heapVertices;
    std::vector<int> heapIndices;
    DrawList::Vertex* v = inlineVertices;
    int* idx = inlineIndices;
    if (count > kInline) {
        heapVertices.resize(count);
        heapIndices.resize((count - 2) * 3);
        v = heapVertices.data();
        idx = heapIndices.data();
    }
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = toFrame_.apply(points[i]);
        float u = 0;
        float w = 0;
        // A local rectangle without area would divide by zero below, so its points keep
        // coordinates 0, 0.
        if (texture && local.size.width > 0 && local.size.height > 0) {
            const float fx = (points[i].x - local.getMinX()) / local.size.width;
            // For a region 40 rows high starting at row 10, a point a quarter of the way up has fy
            // = 0.25 and lands on row 10 + 0.75 * 40 = 40.
            const float fy = (points[i].y - local.getMinY()) / local.size.height;
            u = (region.origin.x + fx * region.size.width) / tw;
            // Local y runs up, texture rows run down.
            w = (region.origin.y + (1.0f - fy) * region.size.height) / th;
        }
        v[i] = {p.x, p.y, color, u, w};
    }
    size_t n = 0;
    // Fans out from vertex 0, which fills the outline correctly because it is convex. Five points
    // give 0 1 2, 0 2 3 and 0 3 4.
    for (size_t i = 1; i + 1 < count; ++i) {
        idx[n++] = 0;
        idx[n++] = int(i);
        idx[n++] = int(i + 1);
    }
    list_.addTriangles(texture, blend, v, count, idx, n);
}

}  // namespace engine
