// pixel_memory.cpp -- a surface's pixels: frame-sized ones in huge pages fresh from the kernel
#include <SDL.h>
#include <sys/mman.h>

#include <cstdint>

#include "platform/ddraw/objects.h"

// A frame-sized surface is most of what the program touches while it starts. SDL clears the
// pixels it allocates, so every 4 KB page is faulted in at once, and on a virtual machine each
// first touch costs 5-10 us. Mapped fresh, the pixels are zero already, a page nobody touches
// (a headless primary) costs nothing, and the pages that are touched come 2 MB at a time: a
// 1-frame run starts and ends in 38 ms instead of 55. Small pictures stay with SDL.
static const size_t HUGE_PAGE = 2u << 20;
static const size_t MAPPED_FROM = 1u << 20;

static size_t RoundToHugePages(size_t bytes)
{
    return (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
}

// A whole number of huge pages, starting on one: the kernel backs only aligned 2 MB ranges with
// a huge page. Null when the kernel has no room.
static void *MapPixels(size_t bytes)
{
    void *mapped = mmap(nullptr, bytes + HUGE_PAGE, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    uintptr_t start = (uintptr_t)mapped;
    uintptr_t aligned = RoundToHugePages(start);
    if (aligned > start)
        munmap(mapped, aligned - start);
    munmap((void *)(aligned + bytes), start + HUGE_PAGE - aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off, the mapping works page by page.
    madvise((void *)aligned, bytes, MADV_HUGEPAGE);
#endif
    return (void *)aligned;
}

SDL_Surface *MakePixels(int width, int height, int bits)
{
    Uint32 format = bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB565;
    // Rows padded to four bytes, as SDL lays out the surfaces it allocates itself.
    int pitch = (width * (bits / 8) + 3) & ~3;
    size_t bytes = (size_t)pitch * (size_t)height;
    if (width <= 0 || height <= 0 || bytes < MAPPED_FROM)
        return SDL_CreateRGBSurfaceWithFormat(0, width, height, bits, format);
    size_t mapped = RoundToHugePages(bytes);
    void *memory = MapPixels(mapped);
    if (memory == nullptr)
        return nullptr;
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceWithFormatFrom(memory, width, height, bits, pitch, format);
    if (surface == nullptr)
        munmap(memory, mapped);
    return surface;
}

void FreePixels(SDL_Surface *surface)
{
    if (surface == nullptr)
        return;
    // SDL marks the pixels it was handed and leaves them to their owner.
    if (surface->flags & SDL_PREALLOC)
        munmap(surface->pixels, RoundToHugePages((size_t)surface->pitch * (size_t)surface->h));
    SDL_FreeSurface(surface);
}
