#include "engine/render/SdlRenderBackend.h"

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
    : renderer_(renderer), alive_(std::make_shared<bool>(true)) {}

SdlRenderBackend::~SdlRenderBackend() { *alive_ = false; }

SDL_Texture* SdlRenderBackend::textureFor(Texture& texture) {
    if (auto* upload = static_cast<Upload*>(texture.rendererData());
        upload && upload->owner == renderer_ && *upload->ownerAlive) {
        return upload->texture;
    }
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, texture.surface());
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

void SdlRenderBackend::submit(const DrawList& list) {
    const auto& vertices = list.vertices();
    scratch_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& v = vertices[i];
        scratch_[i] = SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }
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
        if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), int(scratch_.size()),
                               list.indices().data() + c.firstIndex, int(c.indexCount)) != 0) {
            Log::warning("drawing failed: %s", SDL_GetError());
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
