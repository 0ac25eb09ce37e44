// large_pages.cpp -- fresh memory in 2 MB pages: the program's zero-filled tables and the heap
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/host.h"

// The ends of the program's zero-filled data, as the linker names them.
extern "C" char __bss_start[];
extern "C" char _end[];

static const uintptr_t LARGE_PAGE = 2u << 20;
// The heap grows this much at a time, and keeps it: room for the pictures' pixel buffers.
static const size_t HEAP_STEP = 8u << 20;
// Blocks up to this size come from the heap rather than a mapping of their own.
static const int HEAP_BLOCKS_UP_TO = 32 << 20;

// The block that holds the heap's part below its first 2 MB page, for the life of the program.
// Nothing reads it: volatile, or the compiler would drop the allocation as unused.
static void *volatile heapBelowLargePages = nullptr;

// Asks for 2 MB pages over the whole 2 MB pages between from and to; nothing when there are none.
static void AdviseLargePages(const void *from, const void *to)
{
    uintptr_t start = ((uintptr_t)from + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    uintptr_t end = (uintptr_t)to & ~(LARGE_PAGE - 1);
    if (end > start)
        madvise((void *)start, end - start, MADV_HUGEPAGE);
}

void UseLargePages(void)
{
    // The trail table alone is 3.6 MB, touched a trail at a time as play goes on.
    AdviseLargePages(__bss_start, _end);
    // glibc gives a picture's 1.5 MB buffer a mapping of its own, new memory each time. From a
    // heap that grows in large steps, never gives memory back and is advised as it grows here,
    // the buffers reuse memory that is already there.
    mallopt(M_MMAP_THRESHOLD, HEAP_BLOCKS_UP_TO);
    mallopt(M_TRIM_THRESHOLD, HEAP_BLOCKS_UP_TO);
    mallopt(M_TOP_PAD, (int)HEAP_STEP);
    // A first block larger than what is left makes the heap grow now, so the advice covers it.
    char *first = (char *)malloc(HEAP_STEP);
    if (first == nullptr)
        return;
    AdviseLargePages(first, sbrk(0));
    uintptr_t start = (uintptr_t)first;
    free(first);
    // Below the first whole 2 MB page the heap stays in small pages; a block that is never
    // freed takes that part, so that the large blocks to come are cut from above it. Never
    // touched, it costs no memory.
    uintptr_t above = (start + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    size_t below = above - start;
    if (below > 2 * sizeof(size_t))
        heapBelowLargePages = malloc(below - 2 * sizeof(size_t));
}
