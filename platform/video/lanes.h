// lanes.h -- the vector registers the pixel loops work in: 16 bytes everywhere, 32 where AVX2 runs
#pragma once

#include <cstdint>

// Named for what they hold: Pixels16x8 is eight 16-bit pixels.
typedef uint16_t Pixels16x8 __attribute__((vector_size(16)));
typedef uint16_t Pixels16x16 __attribute__((vector_size(32)));
typedef uint8_t Pixels8x16 __attribute__((vector_size(16)));

// The loops are written once over the lane type and always inlined, so the 32-byte versions only
// ever run inside a function built for AVX2 and never pass a vector across a call: the
// compiler's warning that such a call would differ with and without AVX does not apply.
#define LANES_INLINE static inline __attribute__((always_inline))

// Where the 32-byte loops are built, and whether this processor runs them. Elsewhere the "wide"
// functions are the narrow ones under another name.
#if defined(__x86_64__)
#define WIDE_LANES __attribute__((target("avx2")))
inline bool RunsWideLanes(void)
{
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs;
}
#else
#define WIDE_LANES
inline bool RunsWideLanes(void)
{
    return false;
}
#endif
