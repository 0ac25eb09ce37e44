// png.cpp -- encodes screenshots as PNG through libpng, into memory for the caller to write
#include <png.h>

#include "platform/host.h"

bool EncodePng(const uint8_t *rgb, int width, int height, std::vector<uint8_t> *png,
               std::string *why)
{
    png->clear();
    png_image picture = {};
    picture.version = PNG_IMAGE_VERSION;
    picture.width = (png_uint_32)width;
    picture.height = (png_uint_32)height;
    picture.format = PNG_FORMAT_RGB;
    // Asked once for the size, then written into a buffer of that size.
    png_alloc_size_t size = 0;
    if (width > 0 && height > 0 &&
        png_image_write_to_memory(&picture, nullptr, &size, 0, rgb, width * 3, nullptr)) {
        png->resize(size);
        if (png_image_write_to_memory(&picture, png->data(), &size, 0, rgb, width * 3, nullptr)) {
            png->resize(size);
            return true;
        }
    }
    *why = picture.warning_or_error ? picture.message : "no picture to write";
    png_image_free(&picture);
    png->clear();
    return false;
}
