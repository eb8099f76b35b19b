#include "engine/render/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// Half the size on each axis by averaging 2 x 2 blocks, with colours weighted by alpha so that
// transparent texels do not darken the edges. Both surfaces are RGBA32.
SDL_Surface* halved(SDL_Surface* source) {
    if (source->format->format != SDL_PIXELFORMAT_RGBA32) {
        return nullptr;
    }
    const int w = std::max(1, source->w / 2);
    const int h = std::max(1, source->h / 2);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        return nullptr;
    }
    auto texel = [source](int x, int y) {
        x = std::min(x, source->w - 1);
        y = std::min(y, source->h - 1);
        return static_cast<const Uint8*>(source->pixels) + y * source->pitch + x * 4;
    };
    for (int y = 0; y < h; ++y) {
        Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (const Uint8* t : {texel(2 * x, 2 * y), texel(2 * x + 1, 2 * y),
                                   texel(2 * x, 2 * y + 1), texel(2 * x + 1, 2 * y + 1)}) {
                for (int c = 0; c < 3; ++c) {
                    sum[c] += t[c] * t[3];
                }
                sum[3] += t[3];
            }
            Uint8* o = row + x * 4;
            for (int c = 0; c < 3; ++c) {
                o[c] = sum[3] ? Uint8((sum[c] + sum[3] / 2) / sum[3]) : 0;
            }
            o[3] = Uint8((sum[3] + 2) / 4);
        }
    }
    return out;
}

// How a run of triangles maps the texture's texels onto frame pixels.
struct Mapping {
    // Drawn at its own size, at most turned by quarter turns or flipped: every texel covers
    // one pixel, and point sampling shows it as it is.
    bool exact = true;
    // The largest linear scale from texels to pixels among the triangles.
    float scale = 0;
};

bool near(float value, float target) {
    return std::fabs(value - target) < 1e-3f;
}

Mapping mappingOf(const DrawList& list, const DrawList::Command& c, Size textureSize) {
    Mapping m;
    const auto& vertices = list.vertices();
    const int* indices = list.indices().data() + c.firstIndex;
    for (uint32_t k = 0; k + 2 < c.indexCount; k += 3) {
        const auto& a = vertices[size_t(indices[k])];
        const auto& b = vertices[size_t(indices[k + 1])];
        const auto& d = vertices[size_t(indices[k + 2])];
        // Texel steps and pixel steps along two edges give the linear part L (pixels = L texels).
        const float tu1 = (b.u - a.u) * textureSize.width, tv1 = (b.v - a.v) * textureSize.height;
        const float tu2 = (d.u - a.u) * textureSize.width, tv2 = (d.v - a.v) * textureSize.height;
        const float det = tu1 * tv2 - tu2 * tv1;
        if (det == 0 || !std::isfinite(det)) {
            continue;
        }
        const float px1 = b.x - a.x, py1 = b.y - a.y, px2 = d.x - a.x, py2 = d.y - a.y;
        const float l00 = (px1 * tv2 - px2 * tv1) / det, l01 = (px2 * tu1 - px1 * tu2) / det;
        const float l10 = (py1 * tv2 - py2 * tv1) / det, l11 = (py2 * tu1 - py1 * tu2) / det;
        m.scale = std::max(m.scale, std::sqrt(std::fabs(l00 * l11 - l01 * l10)));
        if (!m.exact) {
            continue;
        }
        const bool straight =
            near(std::fabs(l00), 1) && near(l01, 0) && near(l10, 0) && near(std::fabs(l11), 1);
        const bool turned =
            near(l00, 0) && near(std::fabs(l01), 1) && near(std::fabs(l10), 1) && near(l11, 0);
        m.exact = straight || turned;
    }
    return m;
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

// What the backend keeps for one texture: its upload as decoded (level 0), and the halved copies
// (level k is the texture halved k times) as pixels and, once drawn, as uploads.
struct SdlRenderBackend::Upload {
    SDL_Renderer* owner;
    std::shared_ptr<bool> ownerAlive;
    std::vector<SDL_Texture*> levels;
    std::vector<SDL_Surface*> reduced;  // reduced[k - 1] holds level k
    ~Upload() {
        for (SDL_Surface* pixels : reduced) {
            SDL_FreeSurface(pixels);
        }
        if (*ownerAlive) {
            for (SDL_Texture* level : levels) {
                SDL_DestroyTexture(level);
            }
        }
    }
};

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* softwareTarget)
    : renderer_(renderer), softwareTarget_(softwareTarget), alive_(std::make_shared<bool>(true)) {
    SDL_RendererInfo info{};
    // SDL's software rasteriser overflows its fixed-point arithmetic on large triangles (wrong
    // texels, then stray reads): it gets them in small pieces.
    splitLarge_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderBackend::~SdlRenderBackend() {
    *alive_ = false;
}

SdlRenderBackend::Upload* SdlRenderBackend::uploadFor(Texture& texture) {
    if (auto* upload = static_cast<Upload*>(texture.rendererData());
        upload && upload->owner == renderer_ && *upload->ownerAlive) {
        return upload;
    }
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, texture.decodedSurface());
    if (!sdl) {
        Log::warning("cannot upload texture '%s': %s", texture.name().c_str(), SDL_GetError());
        return nullptr;
    }
    ++uploads_;
    auto* upload = new Upload{renderer_, alive_, {sdl}, {}};
    texture.setRendererData(
        std::shared_ptr<void>(upload, [](void* p) { delete static_cast<Upload*>(p); }));
    return upload;
}

SDL_Surface* SdlRenderBackend::levelPixels(Texture& texture, Upload& upload, int level) {
    // Each halved copy is made from the one before it.
    while (int(upload.reduced.size()) < level) {
        SDL_Surface* next =
            halved(upload.reduced.empty() ? texture.surface() : upload.reduced.back());
        if (!next) {
            Log::warning("cannot make a reduced copy of texture '%s'", texture.name().c_str());
            break;
        }
        upload.reduced.push_back(next);
    }
    level = std::min(level, int(upload.reduced.size()));
    return level == 0 ? texture.surface() : upload.reduced[size_t(level - 1)];
}

SDL_Texture* SdlRenderBackend::levelTexture(Texture& texture, Upload& upload, int level) {
    levelPixels(texture, upload, level);
    level = std::min(level, int(upload.reduced.size()));
    while (int(upload.levels.size()) <= level) {
        SDL_Texture* sdl =
            SDL_CreateTextureFromSurface(renderer_, upload.reduced[upload.levels.size() - 1]);
        if (!sdl) {
            Log::warning("cannot upload a reduced copy of texture '%s': %s", texture.name().c_str(),
                         SDL_GetError());
            break;
        }
        upload.levels.push_back(sdl);
    }
    return upload.levels[size_t(std::min(level, int(upload.levels.size()) - 1))];
}

int SdlRenderBackend::levelFor(const Texture& texture, float scale) {
    int level = 0;
    // Each level halves the texture; stop while the next would be drawn larger than itself.
    for (float s = scale; s > 0 && s <= 0.5f && (texture.width() >> (level + 1)) > 0 &&
                          (texture.height() >> (level + 1)) > 0;
         s *= 2) {
        ++level;
    }
    return level;
}

void SdlRenderBackend::setSampling(SDL_Texture* texture, bool linear) {
    const SDL_ScaleMode wanted = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode current = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == wanted) {
        return;
    }
    // Some renderers apply the mode to the texture at once, also for draws still queued.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture, wanted);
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
        SDL_Rect clipRect{};
        if (c.clip) {
            clipRect = {int(c.clip->origin.x), int(c.clip->origin.y),
                        int(c.clip->size.width + 0.5f), int(c.clip->size.height + 0.5f)};
            if (clipRect.w <= 0 || clipRect.h <= 0) {
                continue;
            }
            SDL_RenderSetClipRect(renderer_, &clipRect);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        SDL_Texture* texture = nullptr;
        if (c.texture) {
            Upload* upload = uploadFor(*c.texture);
            if (!upload) {
                continue;
            }
            // Drawn at its size, a texture keeps every texel; scaled, it is sampled linearly from
            // the reduced copy nearest the size it is drawn at.
            const Mapping m = mappingOf(list, c, c.texture->size());
            const int level = m.exact ? 0 : levelFor(*c.texture, m.scale);
            if (!m.exact && softwareTarget_) {
                SDL_RenderFlush(renderer_);
                pieces_.clear();
                for (uint32_t k = 0; k < c.indexCount; ++k) {
                    pieces_.push_back(toSdl(indices[c.firstIndex + k]));
                }
                SoftwareRasterizer::drawTriangles(softwareTarget_, c.clip ? &clipRect : nullptr,
                                                  levelPixels(*c.texture, *upload, level), c.blend,
                                                  pieces_.data(), pieces_.size());
                continue;
            }
            texture = levelTexture(*c.texture, *upload, level);
            setSampling(texture, !m.exact);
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
