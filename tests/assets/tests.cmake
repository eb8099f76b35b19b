# The image loader is checked against SDL_image on every generated image.
add_dependencies(ImageLoaderTest assets)
