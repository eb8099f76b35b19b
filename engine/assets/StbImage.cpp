// stb_image's PNG decoder, built once for ImageLoader. Its pixels are allocated with SDL's
// allocator so that an SDL surface can take them over without a copy.
#include <SDL2/SDL_stdinc.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MALLOC(size) SDL_malloc(size)
#define STBI_REALLOC(p, size) SDL_realloc(p, size)
#define STBI_FREE(p) SDL_free(p)
#include <stb_image.h>
