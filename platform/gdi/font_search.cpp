// font_search.cpp -- the font file for a Windows face name, weight and slant, as fontconfig
// picks it
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <future>

#include "platform/gdi/gdi.h"

// The first call into fontconfig reads its whole configuration and every font folder's cache,
// one of the largest pieces of a start-up. Begun as the window system opens, it runs beside
// SDL's start instead of holding up the game's first font. A future, not a thread
// object, so that leaving early never finds a thread still joinable.
static std::future<FcBool> fontSearchReady;

void StartFontSearch(void)
{
    if (fontSearchReady.valid())
        return;
    // With no thread to be had (little memory, few processes left) the first font does the
    // search itself, on the calling thread.
    try {
        fontSearchReady = std::async(std::launch::async, FcInit);
    } catch (const std::exception &) {
        fontSearchReady = std::future<FcBool>();
    }
}

static void WaitForFontSearch(void)
{
    if (fontSearchReady.valid())
        fontSearchReady.get();
}

bool FindFontFile(LPCSTR faceName, int weight, bool italic, char *path, size_t size, int *index)
{
    WaitForFontSearch();
    if (!FcInit())
        return false;
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    const char *family = faceName && faceName[0] ? faceName : "sans-serif";
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)family);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    FcChar8 *file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                 strlen((const char *)file) < size;
    if (found) {
        strcpy(path, (const char *)file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

void EndFontSearch(void)
{
    WaitForFontSearch();
    // fontconfig is not torn down (FcFini): other libraries in the process may hold its caches
    // still (under Wayland the window decorations draw their titles with it through cairo), and
    // FcFini would then abort on its own assertion. Its memory goes with the process.
}
