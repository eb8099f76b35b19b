# The image loader is checked against SDL_image on every generated image.
target_compile_definitions(ImageLoaderTest PRIVATE HS_ASSET_DIR="${HS_ASSET_DIR}")
add_dependencies(ImageLoaderTest assets)
