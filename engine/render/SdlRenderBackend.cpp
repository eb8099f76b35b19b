#include "engine/render/SdlRenderBackend.h"

#include <algorithm>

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
    splitLarge_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderBackend::~SdlRenderBackend() { *alive_ = false; }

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

void SdlRenderBackend::addPiece(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                int depth) {
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    if (!splitLarge_ || depth >= 12 || (maxX - minX <= kMaxPiece && maxY - minY <= kMaxPiece)) {
        pieces_.push_back(a);
        pieces_.push_back(b);
        pieces_.push_back(c);
        return;
    }
    // Split the longest edge at its middle; the texture mapping stays exactly affine.
    auto lengthSq = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        const float dx = p.position.x - q.position.x;
        const float dy = p.position.y - q.position.y;
        return dx * dx + dy * dy;
    };
    auto mid = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        SDL_Vertex m;
        m.position = {(p.position.x + q.position.x) * 0.5f, (p.position.y + q.position.y) * 0.5f};
        m.tex_coord = {(p.tex_coord.x + q.tex_coord.x) * 0.5f, (p.tex_coord.y + q.tex_coord.y) * 0.5f};
        m.color = {Uint8((p.color.r + q.color.r) / 2), Uint8((p.color.g + q.color.g) / 2),
                   Uint8((p.color.b + q.color.b) / 2), Uint8((p.color.a + q.color.a) / 2)};
        return m;
    };
    const float ab = lengthSq(a, b);
    const float bc = lengthSq(b, c);
    const float ca = lengthSq(c, a);
    if (ab >= bc && ab >= ca) {
        const SDL_Vertex m = mid(a, b);
        addPiece(a, m, c, depth + 1);
        addPiece(m, b, c, depth + 1);
    } else if (bc >= ca) {
        const SDL_Vertex m = mid(b, c);
        addPiece(a, b, m, depth + 1);
        addPiece(a, m, c, depth + 1);
    } else {
        const SDL_Vertex m = mid(c, a);
        addPiece(a, b, m, depth + 1);
        addPiece(m, b, c, depth + 1);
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
            addPiece(toSdl(tri[0]), toSdl(tri[1]), toSdl(tri[2]), 0);
        }
        if (SDL_RenderGeometry(renderer_, texture, pieces_.data(), int(pieces_.size()), nullptr, 0) != 0) {
            Log::warning("drawing failed: %s", SDL_GetError());
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
