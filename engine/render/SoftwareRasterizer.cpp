/*
 * Fills triangles by testing pixel centres in each bounding box against three edge functions.
 * drawTriangles checks the formats, narrows the area to the clip and passes vertices on in threes;
 * drawTriangle turns the edge values into weights for texture coordinates and vertex colour, then
 * samples, tints and blends into the target's bytes. Triangles land in the order given, so later
 * ones blend over earlier ones.
 */
#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Premultiplied {
    float r, g, b, a;  // 0..1, colour already multiplied by alpha
};

// The texel at (x, y) clamped into the texture, premultiplied.
Premultiplied texel(const SDL_Surface* t, int x, int y) {
    x = std::clamp(x, 0, t->w - 1);
    y = std::clamp(y, 0, t->h - 1);
    const Uint8* p = static_cast<const Uint8*>(t->pixels) + y * t->pitch + x * 4;
    const float a = float(p[3]) / 255.0f;
    return {float(p[0]) / 255.0f * a, float(p[1]) / 255.0f * a, float(p[2]) / 255.0f * a, a};
}

// Bilinear sample at texture coordinates (u, v) in 0..1, texel centres at half steps.
Premultiplied sample(const SDL_Surface* t, float u, float v) {
    // Subtracting a half puts whole numbers on texel centres. On a texture 4 wide, u = 0.5 gives x
    // = 1.5, an even mix of texels 1 and 2; u = 0 gives -0.5, where texel -1 clamps to 0 and the
    // edge colour stays pure.
    const float x = u * float(t->w) - 0.5f;
    const float y = v * float(t->h) - 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = int(fx);
    const int y0 = int(fy);
    const float wx = x - fx;
    const float wy = y - fy;
    const Premultiplied q[4] = {texel(t, x0, y0), texel(t, x0 + 1, y0), texel(t, x0, y0 + 1),
                                texel(t, x0 + 1, y0 + 1)};
    const float w[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
    Premultiplied out{0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        out.r += q[k].r * w[k];
        out.g += q[k].g * w[k];
        out.b += q[k].b * w[k];
        out.a += q[k].a * w[k];
    }
    return out;
}

Uint8 toByte(float value) {
    // Additive sums can pass 1, and without the clamp they would wrap around in the byte.
    return Uint8(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Twice the signed area of (a, b, p): positive when p lies left of a->b in y-down space.
float edge(const SDL_FPoint& a, const SDL_FPoint& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Edges on the top or the left of a triangle own the pixels whose centres lie exactly on them.
bool ownsBoundary(const SDL_FPoint& a, const SDL_FPoint& b) {
    // Expects the winding drawTriangle sets up, with positive area. The inside then lies below an
    // edge running right, making it a top edge, and to the right of an edge running up, making it
    // a left edge.
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return (dy == 0 && dx > 0) || dy < 0;
}

void drawTriangle(SDL_Surface* target, const SDL_Rect& bounds, const SDL_Surface* texture,
                  BlendMode blend, const SDL_Vertex* v) {
    SDL_Vertex p0 = v[0];
    SDL_Vertex p1 = v[1];
    SDL_Vertex p2 = v[2];
    float area = edge(p0.position, p1.position, p2.position.x, p2.position.y);
    if (area == 0 || !std::isfinite(area)) {
        return;
    }
    if (area < 0) {
        // Swapping two vertices reverses the winding, so inside points get positive edge values.
        // Whole vertices are swapped to keep colour and texture coordinates with their positions.
        std::swap(p1, p2);
        area = -area;
    }
    const float minX = std::min({p0.position.x, p1.position.x, p2.position.x});
    const float maxX = std::max({p0.position.x, p1.position.x, p2.position.x});
    const float minY = std::min({p0.position.y, p1.position.y, p2.position.y});
    const float maxY = std::max({p0.position.y, p1.position.y, p2.position.y});
    // The box is rounded outwards and may include uncovered pixels, which the inside test rejects;
    // limiting it to bounds keeps the writes on the surface.
    const int x0 = std::max(bounds.x, int(std::floor(minX)));
    const int x1 = std::min(bounds.x + bounds.w - 1, int(std::ceil(maxX)));
    const int y0 = std::max(bounds.y, int(std::floor(minY)));
    const int y1 = std::min(bounds.y + bounds.h - 1, int(std::ceil(maxY)));
    const bool own0 = ownsBoundary(p1.position, p2.position);
    const bool own1 = ownsBoundary(p2.position, p0.position);
    const bool own2 = ownsBoundary(p0.position, p1.position);
    // Neighbours run along a shared edge in opposite directions, so for a centre exactly on it
    // only one of them owns the pixel.
    auto inside = [](float w, bool owns) { return w > 0 || (w == 0 && owns); };
    for (int y = y0; y <= y1; ++y) {
        Uint8* row = static_cast<Uint8*>(target->pixels) + y * target->pitch;
        const float py = float(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f;
            const float w0 = edge(p1.position, p2.position, px, py);
            const float w1 = edge(p2.position, p0.position, px, py);
            const float w2 = edge(p0.position, p1.position, px, py);
            if (!inside(w0, own0) || !inside(w1, own1) || !inside(w2, own2)) {
                continue;
            }
            // Each edge value belongs to the vertex opposite that edge. For (0,0), (4,0), (0,4)
            // the area value is 16, and the centre (0.5, 0.5) gives 12, 2 and 2, so the weights
            // are 0.75, 0.125 and 0.125.
            const float b0 = w0 / area;
            const float b1 = w1 / area;
            const float b2 = w2 / area;
            auto mix = [&](float a, float b, float c) { return a * b0 + b * b1 + c * b2; };
            Premultiplied s = sample(texture, mix(p0.tex_coord.x, p1.tex_coord.x, p2.tex_coord.x),
                                     mix(p0.tex_coord.y, p1.tex_coord.y, p2.tex_coord.y));
            // The vertex colour tints the texel and scales its alpha, as SDL's modulation does.
            const float cr = mix(p0.color.r, p1.color.r, p2.color.r) / 255.0f;
            const float cg = mix(p0.color.g, p1.color.g, p2.color.g) / 255.0f;
            const float cb = mix(p0.color.b, p1.color.b, p2.color.b) / 255.0f;
            const float ca = mix(p0.color.a, p1.color.a, p2.color.a) / 255.0f;
            // Colour is scaled by the vertex alpha as well as the tint, so that it stays
            // premultiplied.
            s = {s.r * cr * ca, s.g * cg * ca, s.b * cb * ca, s.a * ca};
            Uint8* d = row + x * 4;
            // A sample of 0.5 with alpha 0.5 over 0.4 gives 0.5 + 0.4 * 0.5 = 0.7 when blended,
            // and 0.9 when additive.
            const float keep = blend == BlendMode::Additive ? 1.0f : 1.0f - s.a;
            d[0] = toByte(s.r + float(d[0]) / 255.0f * keep);
            d[1] = toByte(s.g + float(d[1]) / 255.0f * keep);
            d[2] = toByte(s.b + float(d[2]) / 255.0f * keep);
            // Additive drawing leaves the target's alpha alone, as SDL_BLENDMODE_ADD does.
            if (blend != BlendMode::Additive) {
                d[3] = toByte(s.a + float(d[3]) / 255.0f * keep);
            }
        }
    }
}

}  // namespace

void SoftwareRasterizer::drawTriangles(SDL_Surface* target, const SDL_Rect* clip,
                                       const SDL_Surface* texture, BlendMode blend,
                                       const SDL_Vertex* vertices, size_t count) {
    // The pixel addressing above assumes four bytes in R, G, B, A order, and an empty texture
    // would leave texel() no valid range to clamp to.
    if (!target || !texture || target->format->format != SDL_PIXELFORMAT_RGBA32 ||
        texture->format->format != SDL_PIXELFORMAT_RGBA32 || texture->w <= 0 || texture->h <= 0) {
        return;
    }
    SDL_Rect bounds{0, 0, target->w, target->h};
    if (clip && !SDL_IntersectRect(&bounds, clip, &bounds)) {
        return;
    }
    // One or two leftover vertices at the end are ignored.
    for (size_t k = 0; k + 2 < count; k += 3) {
        drawTriangle(target, bounds, texture, blend, vertices + k);
    }
}

}  // namespace engine
