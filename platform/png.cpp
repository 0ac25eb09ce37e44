// png.cpp -- encodes screenshots as PNG through SDL2_image, into memory for the caller to write
#include <SDL.h>
#include <SDL_image.h>

#include "platform/host.h"

// SDL_image writes through an SDL_RWops; this one appends to a byte vector.
static size_t SDLCALL AppendBytes(SDL_RWops *stream, const void *bytes, size_t size, size_t count)
{
    auto *out = static_cast<std::vector<uint8_t> *>(stream->hidden.unknown.data1);
    const uint8_t *from = static_cast<const uint8_t *>(bytes);
    out->insert(out->end(), from, from + size * count);
    return count;
}

// Only "where am I" is ever asked of a stream being written from start to end.
static Sint64 SDLCALL TellBytes(SDL_RWops *stream, Sint64 offset, int whence)
{
    auto *out = static_cast<std::vector<uint8_t> *>(stream->hidden.unknown.data1);
    if (offset != 0 || (whence != RW_SEEK_CUR && whence != RW_SEEK_END))
        return SDL_SetError("a PNG being written cannot seek");
    return (Sint64)out->size();
}

static Sint64 SDLCALL SizeOfBytes(SDL_RWops *stream)
{
    return (Sint64) static_cast<std::vector<uint8_t> *>(stream->hidden.unknown.data1)->size();
}

static int SDLCALL CloseBytes(SDL_RWops *stream)
{
    SDL_FreeRW(stream);
    return 0;
}

bool EncodePng(const uint8_t *rgb, int width, int height, std::vector<uint8_t> *png,
               std::string *why)
{
    png->clear();
    SDL_Surface *picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t *>(rgb), width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24);
    SDL_RWops *stream = picture ? SDL_AllocRW() : nullptr;
    if (!stream) {
        *why = SDL_GetError();
        SDL_FreeSurface(picture);
        return false;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = png;
    stream->write = AppendBytes;
    stream->seek = TellBytes;
    stream->size = SizeOfBytes;
    stream->close = CloseBytes;
    bool encoded = IMG_SavePNG_RW(picture, stream, 1) == 0;
    if (!encoded)
        *why = IMG_GetError();
    SDL_FreeSurface(picture);
    return encoded;
}
