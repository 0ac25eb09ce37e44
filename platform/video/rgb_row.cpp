// rgb_row.cpp -- 5.6.5 pixels as 8-bit red, green, blue bytes, expanded as the screen shows them
#include <algorithm>

#include "platform/video/video.h"
#include "platform/video/scale.h"

// Through the screen's own expansion, a chunk at a time on the stack, so that a screenshot
// holds exactly the colours the window showed.
void ExpandRgbRow(const uint16_t *pixels, uint8_t *rgb, int count)
{
    const int CHUNK = 256;
    uint32_t expanded[CHUNK];
    for (int done = 0; done < count; done += CHUNK) {
        int n = std::min(CHUNK, count - done);
        Expand565(pixels + done, expanded, n);
        uint8_t *out = rgb + (size_t)done * 3;
        for (int i = 0; i < n; i++) {
            out[i * 3] = (uint8_t)(expanded[i] >> 16);
            out[i * 3 + 1] = (uint8_t)(expanded[i] >> 8);
            out[i * 3 + 2] = (uint8_t)expanded[i];
        }
    }
}
