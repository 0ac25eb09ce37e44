// icon.cpp -- the window's icon, read from the program's data folder
#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/video/video.h"

// Drawn by the project; a run without it simply has none.
static const char ICON_FILE[] = "image/icon.png";
static const png_uint_32 MAX_ICON_SIDE = 1024;

void SetProgramIcon(SDL_Window *window)
{
    // Found like the pictures: beside the program's data, wherever it is installed.
    std::string path = FindDataFile(ICON_FILE);
    if (access(path.c_str(), F_OK) != 0)
        return;
    // Opened as the pictures are: a FIFO or a device in its place would hold the start.
    int descriptor = OpenRegularFile(path.c_str());
    FILE *file = descriptor >= 0 ? fdopen(descriptor, "rb") : nullptr;
    if (file == nullptr) {
        int why = errno;
        if (descriptor >= 0)
            close(descriptor);
        std::fprintf(stderr, "zaf: %s: %s; the window has no icon\n", QuoteText(path).c_str(),
                     why == ENODEV ? "not a regular file" : std::strerror(why));
        return;
    }
    png_image picture = {};
    picture.version = PNG_IMAGE_VERSION;
    bool read = png_image_begin_read_from_stdio(&picture, file) != 0;
    // An icon is small; a header claiming more is a damaged file, not a picture to allocate.
    if (read && (picture.width > MAX_ICON_SIDE || picture.height > MAX_ICON_SIDE)) {
        png_image_free(&picture);
        std::fclose(file);
        std::fprintf(stderr, "zaf: %s: larger than %ux%u; the window has no icon\n", ICON_FILE,
                     (unsigned)MAX_ICON_SIDE, (unsigned)MAX_ICON_SIDE);
        return;
    }
    picture.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(read ? PNG_IMAGE_SIZE(picture) : 0);
    bool finished = read && png_image_finish_read(&picture, nullptr, pixels.data(), 0, nullptr);
    std::fclose(file);
    if (!finished) {
        std::fprintf(stderr, "zaf: %s: %s; the window has no icon\n", ICON_FILE, picture.message);
        png_image_free(&picture);
        return;
    }
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), (int)picture.width, (int)picture.height, 32, (int)picture.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
