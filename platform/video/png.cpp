// png.cpp -- encodes screenshots as PNG through libpng, into memory for the caller to write
#include <png.h>

#include <new>

#include "platform/video/video.h"

bool EncodePng(const uint8_t *rgb, int width, int height, std::vector<uint8_t> *png,
               std::string *why)
{
    png->clear();
    png_image picture = {};
    picture.version = PNG_IMAGE_VERSION;
    picture.width = (png_uint_32)width;
    picture.height = (png_uint_32)height;
    picture.format = PNG_FORMAT_RGB;
    // A screenshot is taken in play: speed matters more than the last few per cent of size.
    picture.flags = PNG_IMAGE_FLAG_FAST;
    if (width <= 0 || height <= 0) {
        *why = "no picture to write";
        return false;
    }
    // Compressed once, into room for the largest file the picture can make.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(picture);
    try {
        png->resize(size);
    } catch (const std::bad_alloc &) {
        *why = "out of memory";
        return false;
    }
    if (png_image_write_to_memory(&picture, png->data(), &size, 0, rgb, width * 3, nullptr)) {
        png->resize(size);
        return true;
    }
    *why = picture.warning_or_error ? picture.message : "cannot encode the picture";
    png_image_free(&picture);
    png->clear();
    return false;
}
