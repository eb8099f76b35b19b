#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

namespace engine {

// Decodes image files into surfaces the caller owns, with the fastest decoder for the kind:
// TurboJPEG for JPEG, stb_image for PNG, SDL_image for everything else (TIFF, WebP, ...). The
// kind is told by the bytes, never by the file name. JPEG and PNG come decoded straight into
// RGBA32 (opaque images with alpha 255), the format Texture keeps and renderers take without
// converting, in the colours the file means whatever its colour space: greys, palettes with
// their transparency, 16 bits a sample, a transparent colour key, CMYK and YCCK JPEG (inverted
// where Adobe's marker says so, as art tools write them). For the 8-bit RGB and RGBA files the
// game ships, those are the pixels SDL_image gives. SDL_image's own surfaces keep its formats.
class ImageLoader {
  public:
    // A larger side is refused: a damaged or hostile header must not make us allocate
    // gigabytes. PNG and JPEG are refused from their headers, before any pixel is decoded;
    // other kinds once decoded.
    static constexpr int kMaxSide = 8192;

    // On failure returns nullptr and says why in `problem` (when given). A damaged image that
    // still decodes in part (a truncated JPEG: the rest of it is grey) returns its pixels and
    // says what was wrong in `problem`; otherwise `problem` is left empty.
    // A file whose bytes are not of the kind its name says (JPEG data in a ".png") is decoded by
    // its bytes and logged with its path.
    static SDL_Surface* decodeFile(const std::string& fullPath, std::string* problem);
    static SDL_Surface* decodeMemory(const std::vector<uint8_t>& bytes, std::string* problem);
    static SDL_Surface* decode(const uint8_t* data, size_t size, std::string* problem);
};

}  // namespace engine
