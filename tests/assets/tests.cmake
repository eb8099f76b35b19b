# The image loader is checked against SDL_image on every generated image, and on pictures in
# every colour space, some written with libjpeg's own encoder (plain CMYK, with or without
# Adobe's marker, which TurboJPEG does not write).
add_dependencies(ImageLoaderTest assets)
find_package(JPEG REQUIRED)
target_link_libraries(ImageLoaderTest PRIVATE JPEG::JPEG)
