#include "engine/render/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

struct Upload {
    SDL_Renderer* owner;
    SDL_Texture* texture;
    std::shared_ptr<bool> ownerAlive;
    ~Upload() {
        if (*ownerAlive) {
            SDL_DestroyTexture(texture);
        }
    }
};

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<bool>(true)) {
    SDL_RendererInfo info{};
    // SDL's software rasteriser overflows its fixed-point arithmetic on large triangles (wrong
    // texels, then stray reads): it gets them in small pieces.
    splitLarge_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderBackend::~SdlRenderBackend() {
    *alive_ = false;
}

SDL_Texture* SdlRenderBackend::textureFor(Texture& texture) {
    if (auto* upload = static_cast<Upload*>(texture.rendererData());
        upload && upload->owner == renderer_ && *upload->ownerAlive) {
        return upload->texture;
    }
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, texture.decodedSurface());
    if (!sdl) {
        Log::warning("cannot upload texture '%s': %s", texture.name().c_str(), SDL_GetError());
        return nullptr;
    }
    ++uploads_;
    texture.setRendererData(std::shared_ptr<void>(new Upload{renderer_, sdl, alive_},
                                                  [](void* p) { delete static_cast<Upload*>(p); }));
    return sdl;
}

void SdlRenderBackend::clear(Color4B color) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::addPiece(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    const float extent = std::max(maxX - minX, maxY - minY);
    const int n = splitLarge_ && std::isfinite(extent)
                      ? std::clamp(int(std::ceil(extent / kMaxPiece)), 1, kMaxSplits)
                      : 1;
    if (n == 1) {
        pieces_.push_back(a);
        pieces_.push_back(b);
        pieces_.push_back(c);
        return;
    }
    // A regular grid of n x n small triangles. Two triangles sharing an edge put the same points
    // on it (the formula below is symmetric in the two edge ends' roles), so no cracks open.
    auto at = [&](int i, int j) {
        const float u = float(i) / float(n);
        const float v = float(j) / float(n);
        auto lerp = [&](float p, float q, float r) { return p + (q - p) * u + (r - p) * v; };
        SDL_Vertex out;
        out.position = {lerp(a.position.x, b.position.x, c.position.x),
                        lerp(a.position.y, b.position.y, c.position.y)};
        // Rounding may step a hair outside [0, 1], which SDL refuses.
        out.tex_coord = {std::clamp(lerp(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x), 0.0f, 1.0f),
                         std::clamp(lerp(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y), 0.0f, 1.0f)};
        out.color = {Uint8(std::lround(lerp(a.color.r, b.color.r, c.color.r))),
                     Uint8(std::lround(lerp(a.color.g, b.color.g, c.color.g))),
                     Uint8(std::lround(lerp(a.color.b, b.color.b, c.color.b))),
                     Uint8(std::lround(lerp(a.color.a, b.color.a, c.color.a)))};
        return out;
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i + j < n; ++i) {
            pieces_.push_back(at(i, j));
            pieces_.push_back(at(i + 1, j));
            pieces_.push_back(at(i, j + 1));
            if (i + j + 2 <= n) {
                pieces_.push_back(at(i + 1, j));
                pieces_.push_back(at(i + 1, j + 1));
                pieces_.push_back(at(i, j + 1));
            }
        }
    }
}

void SdlRenderBackend::submit(const DrawList& list) {
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    auto toSdl = [&](int index) {
        const auto& v = vertices[size_t(index)];
        return SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    };
    for (const auto& c : list.commands()) {
        if (c.clip) {
            const SDL_Rect r{int(c.clip->origin.x), int(c.clip->origin.y),
                             int(c.clip->size.width + 0.5f), int(c.clip->size.height + 0.5f)};
            if (r.w <= 0 || r.h <= 0) {
                continue;
            }
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        SDL_Texture* texture = c.texture ? textureFor(*c.texture) : nullptr;
        if (c.texture && !texture) {
            continue;
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, sdlBlend(c.blend));
        }
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(c.blend));
        pieces_.clear();
        for (uint32_t k = 0; k + 2 < c.indexCount; k += 3) {
            const int* tri = indices.data() + c.firstIndex + k;
            addPiece(toSdl(tri[0]), toSdl(tri[1]), toSdl(tri[2]));
        }
        if (SDL_RenderGeometry(renderer_, texture, pieces_.data(), int(pieces_.size()), nullptr,
                               0) != 0) {
            Log::warning("drawing failed: %s", SDL_GetError());
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
