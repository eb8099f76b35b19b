#include "engine/assets/ImageLoader.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include <SDL2/SDL_image.h>
#include <stb_image.h>
#include <turbojpeg.h>

#include "engine/services/Log.h"

namespace engine {
namespace {

// PNG and JPEG, all the game ships, have decoders of their own; SDL_image reads the other
// formats, when it has them.
void initSdlImageOnce() {
    static const bool initialised = [] {
        IMG_Init(IMG_INIT_TIF | IMG_INIT_WEBP);
        return true;
    }();
    static_cast<void>(initialised);
}

SDL_Surface* fail(std::string* problem, const std::string& why) {
    if (problem) {
        *problem = why;
    }
    return nullptr;
}

std::string tooLarge(unsigned long width, unsigned long height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels is more than " +
           std::to_string(ImageLoader::kMaxSide) + " on a side";
}

bool fitsLimit(unsigned long width, unsigned long height) {
    return width <= unsigned(ImageLoader::kMaxSide) && height <= unsigned(ImageLoader::kMaxSide);
}

bool isPng(const uint8_t* data, size_t size) {
    return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool isJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

const char* kindOfBytes(const uint8_t* data, size_t size) {
    return isPng(data, size) ? "PNG" : isJpeg(data, size) ? "JPEG" : "other";
}

// The kind a file's name promises, or nullptr when it promises neither PNG nor JPEG.
const char* kindOfName(const std::string& path) {
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') {
        return nullptr;
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == "png") {
        return "PNG";
    }
    return extension == "jpg" || extension == "jpeg" ? "JPEG" : nullptr;
}

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
};

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The IHDR chunk, which a PNG must start with; nullopt when it does not.
std::optional<PngHeader> pngHeader(const uint8_t* data, size_t size) {
    constexpr size_t kIhdrEnd = 8 + 8 + 10;
    if (size < kIhdrEnd || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return PngHeader{bigEndian32(data + 16), bigEndian32(data + 20)};
}

// An RGBA32 surface that takes over `pixels`, tightly packed rows allocated with SDL_malloc, and
// frees them with SDL_free as SDL_image's own stb_image loader does. Nothing is cleared or copied.
SDL_Surface* adoptPixels(void* pixels, int width, int height, std::string* problem) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        SDL_free(pixels);
        return fail(problem, SDL_GetError());
    }
    surface->flags &= ~Uint32(SDL_PREALLOC);
    return surface;
}

SDL_Surface* decodePng(const uint8_t* data, size_t size, std::string* problem) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        return fail(problem, std::string("PNG: ") + stbi_failure_reason());
    }
    return adoptPixels(pixels, width, height, problem);
}

tjhandle jpegDecompressor() {
    thread_local const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(),
                                                                       tjDestroy);
    return handle.get();
}

// Whether the JPEG carries Adobe's APP14 segment, looked for in the segments before its first
// scan. With it, CMYK values are kept inverted (255 is no ink), as Photoshop writes them.
bool hasAdobeSegment(const uint8_t* data, size_t size) {
    size_t at = 2;
    while (at + 4 <= size && data[at] == 0xff) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xda || marker == 0xd9) {
            return false;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (marker == 0xee && length >= 7 && at + 4 + 5 <= size &&
            std::memcmp(data + at + 4, "Adobe", 5) == 0) {
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// CMYK as decoded, four bytes a pixel, into RGBA in place: each colour is what its ink and the
// black leave of white.
void cmykToRgba(unsigned char* pixels, size_t count, bool inverted) {
    for (unsigned char* p = pixels; p < pixels + 4 * count; p += 4) {
        const int k = inverted ? p[3] : 255 - p[3];
        for (int i = 0; i < 3; ++i) {
            const int left = inverted ? p[i] : 255 - p[i];
            p[i] = static_cast<unsigned char>((left * k + 127) / 255);
        }
        p[3] = 255;
    }
}

// The surface, or nullptr when the file cannot be decoded.
SDL_Surface* decodeJpeg(const uint8_t* data, size_t size, std::string* problem) {
    tjhandle tj = jpegDecompressor();
    if (!tj) {
        return fail(problem, tjGetErrorStr2(nullptr));
    }
    const auto length = static_cast<unsigned long>(size);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    // A header cut short reads as a warning with no size.
    if (tjDecompressHeader3(tj, data, length, &width, &height, &subsampling, &colourspace) != 0 ||
        width <= 0 || height <= 0) {
        return fail(problem, std::string("JPEG: ") + tjGetErrorStr2(tj));
    }
    if (!fitsLimit(unsigned(width), unsigned(height))) {
        return fail(problem, tooLarge(unsigned(width), unsigned(height)));
    }
    // TurboJPEG hands CMYK over as it is kept; its colours are worked out here.
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    const int format = cmyk ? TJPF_CMYK : TJPF_RGBA;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    auto* pixels = static_cast<unsigned char*>(SDL_malloc(bytes));
    if (!pixels) {
        return fail(problem, "out of memory");
    }
    // libjpeg's defaults, which SDL_image keeps: the accurate integer DCT and fancy upsampling.
    // The scan limit stops a damaged progressive file from taking minutes.
    const int flags = TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS;
    if (tjDecompress2(tj, data, length, pixels, width, 0, height, format, flags) != 0) {
        // An error after a warning reads as a warning too, and leaves the rows after it
        // unwritten: a damaged file is decoded again over zeros, so that what shows is defined.
        std::memset(pixels, 0, bytes);
        tjDecompress2(tj, data, length, pixels, width, 0, height, format, flags);
        const std::string why = std::string("JPEG: ") + tjGetErrorStr2(tj);
        if (tjGetErrorCode(tj) != TJERR_WARNING) {
            SDL_free(pixels);
            return fail(problem, why);
        }
        if (problem) {
            *problem = why;
        }
    }
    if (cmyk) {
        // YCCK is Adobe's alone; its CMYK comes out inverted as well.
        cmykToRgba(pixels, size_t(width) * size_t(height),
                   colourspace == TJCS_YCCK || hasAdobeSegment(data, size));
    }
    return adoptPixels(pixels, width, height, problem);
}

SDL_Surface* decodeWithSdlImage(const uint8_t* data, size_t size, std::string* problem) {
    initSdlImageOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) {
        return fail(problem, SDL_GetError());
    }
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) {
        return fail(problem, IMG_GetError());
    }
    if (!fitsLimit(unsigned(surface->w), unsigned(surface->h))) {
        const std::string why = tooLarge(unsigned(surface->w), unsigned(surface->h));
        SDL_FreeSurface(surface);
        return fail(problem, why);
    }
    return surface;
}

}  // namespace

SDL_Surface* ImageLoader::decodeFile(const std::string& fullPath, std::string* problem) {
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) {
        return fail(problem, "cannot open '" + fullPath + "'");
    }
    const std::streamsize size = in.tellg();
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return fail(problem, "cannot read '" + fullPath + "'");
    }
    SDL_Surface* surface = decode(bytes.data(), bytes.size(), problem);
    // Decoded all the same, but an image under the wrong name is usually the wrong image: an
    // exported picture saved over a button, say.
    const char* named = kindOfName(fullPath);
    const char* held = kindOfBytes(bytes.data(), bytes.size());
    if (surface && named && std::strcmp(named, held) != 0) {
        Log::warning(
            "image '%s' is named as %s but holds %s data; decoded it as what it holds (%d x "
            "%d)",
            fullPath.c_str(), named, held, surface->w, surface->h);
    }
    return surface;
}

SDL_Surface* ImageLoader::decodeMemory(const std::vector<uint8_t>& bytes, std::string* problem) {
    return decode(bytes.data(), bytes.size(), problem);
}

SDL_Surface* ImageLoader::decode(const uint8_t* data, size_t size, std::string* problem) {
    if (problem) {
        problem->clear();
    }
    if (size == 0) {
        return fail(problem, "no data");
    }
    if (size > size_t(std::numeric_limits<int>::max())) {
        return fail(problem, "data too large");
    }
    if (isPng(data, size)) {
        const auto header = pngHeader(data, size);
        if (!header) {
            return fail(problem, "PNG: no header chunk first");
        }
        if (!fitsLimit(header->width, header->height)) {
            return fail(problem, tooLarge(header->width, header->height));
        }
        return decodePng(data, size, problem);
    }
    if (isJpeg(data, size)) {
        return decodeJpeg(data, size, problem);
    }
    return decodeWithSdlImage(data, size, problem);
}

}  // namespace engine
