// font_search_web.cpp -- the font file for a Windows face name in the browser: the Liberation faces
// packed with the page, chosen as fontconfig's aliases choose them on the desktop
#include <strings.h>

#include <cstdio>

#include "platform/gdi/gdi.h"

#ifndef ZAF_FONT_DIR
#error "ZAF_FONT_DIR must name the folder the Liberation fonts are packed in"
#endif

// The Liberation families match the Windows faces' metrics, which is why the desktop's
// fontconfig offers them for these names; anything else gets the sans-serif face, as there.
struct FamilyAlias {
    const char *name;
    const char *family;
};
static const FamilyAlias FAMILIES[] = {
    {"Times New Roman", "LiberationSerif"}, {"Times", "LiberationSerif"},
    {"serif", "LiberationSerif"},           {"Liberation Serif", "LiberationSerif"},
    {"Courier New", "LiberationMono"},      {"Courier", "LiberationMono"},
    {"monospace", "LiberationMono"},        {"Liberation Mono", "LiberationMono"},
    {"Arial Narrow", "LiberationSansNarrow"},
};
static const char *DEFAULT_FAMILY = "LiberationSans";
// Liberation has regular and bold: below this OpenType weight the regular face is nearer.
static const int BOLD_FROM = 551;

void StartFontSearch(void)
{
}

bool FindFontFile(LPCSTR faceName, int weight, bool italic, char *path, size_t size, int *index,
                  const char **why)
{
    *why = "the font's path is too long";
    const char *family = DEFAULT_FAMILY;
    for (const FamilyAlias &alias : FAMILIES)
        if (faceName && strcasecmp(faceName, alias.name) == 0)
            family = alias.family;
    bool bold = weight >= BOLD_FROM;
    const char *style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic"
                                                                          : "Regular";
    int length = std::snprintf(path, size, "%s/%s-%s.ttf", ZAF_FONT_DIR, family, style);
    *index = 0;
    return length > 0 && (size_t)length < size;
}

void EndFontSearch(void)
{
}
