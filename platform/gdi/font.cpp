// font.cpp -- CreateFontA: the face FindFontFile names, sized by its cell and average width
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

struct FontRecord {
    bool used;
    TTF_Font *face;
    // The whole font file: FreeType reads glyphs in many small pieces, each a system call when
    // they come from the file itself.
    void *file;
};

// The game makes one font; nothing deletes them, so a handful covers every use.
static const int MAX_FONTS = 16;
static FontRecord fonts[MAX_FONTS] = {};

// Height 0 asks for the face's usual size.
static const int DEFAULT_CELL = 16;
// Sizes beyond this are mistakes and would only make huge glyph surfaces.
static const int MAX_CELL = 512;
// The average width is the mean advance of these, as for a line of ordinary text.
static const char *AVERAGE_SAMPLE = "abcdefghijklmnopqrstuvwxyz ";

static FontRecord *FontOf(HFONT font)
{
    for (FontRecord &record : fonts)
        if (font == reinterpret_cast<HFONT>(&record) && record.used)
            return &record;
    return nullptr;
}

bool IsFont(HFONT font)
{
    return FontOf(font) != nullptr;
}

TTF_Font *FaceOf(HFONT font)
{
    FontRecord *record = FontOf(font);
    return record ? record->face : nullptr;
}

// Narrows [*low, *high] around the last value for which fits holds, starting from a guess:
// steps outwards from it, doubling, until both sides are found, so that a good guess costs a
// few probes rather than a search of the whole range. fits must hold below some value and
// fail above it; the answer is then the same as a plain search of the range would give.
template <typename Fits>
static void Bracket(unsigned guess, unsigned *low, unsigned *high, Fits fits)
{
    if (guess < *low)
        guess = *low;
    if (guess > *high)
        guess = *high;
    unsigned step = 1;
    if (fits(guess)) {
        *low = guess;
        while (*low < *high) {
            unsigned next = *high - *low > step ? *low + step : *high;
            if (!fits(next)) {
                *high = next - 1;
                return;
            }
            *low = next;
            step *= 2;
        }
    } else {
        *high = guess - 1;
        while (*low < *high) {
            unsigned next = *high - *low > step ? *high - step : *low;
            if (fits(next)) {
                *low = next;
                return;
            }
            *high = next - 1;
            step *= 2;
        }
    }
}

// The largest size, in steps of 1/72 of points, whose cell is no taller than cell pixels.
static unsigned FitCell(TTF_Font *face, int points, int cell)
{
    unsigned low = 1;
    unsigned high = 72 * 4;
    auto fits = [&](unsigned dpi) {
        TTF_SetFontSizeDPI(face, points, dpi, dpi);
        return TTF_FontHeight(face) <= cell;
    };
    // The face is open at 72 dpi: its cell grows in proportion.
    int natural = TTF_FontHeight(face);
    if (natural > 0)
        Bracket((unsigned)(72L * cell / natural), &low, &high, fits);
    while (low < high) {
        unsigned middle = (low + high + 1) / 2;
        TTF_SetFontSizeDPI(face, points, middle, middle);
        if (TTF_FontHeight(face) <= cell)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

static int SampleWidth(TTF_Font *face, int points, unsigned across, unsigned dpi)
{
    int width = 0;
    int height = 0;
    TTF_SetFontSizeDPI(face, points, across, dpi);
    if (TTF_SizeUTF8(face, AVERAGE_SAMPLE, &width, &height) != 0)
        return 0;
    return width;
}

// Stretches the face sideways until its average advance is closest to width pixels. Advances
// are whole pixels, so the stretch is searched for rather than worked out.
static void FitWidth(TTF_Font *face, int points, unsigned dpi, int width)
{
    int target = width * (int)strlen(AVERAGE_SAMPLE);
    unsigned low = 1;
    unsigned high = 72 * 64;
    // The sample's width grows about in proportion to the sideways resolution.
    int natural = SampleWidth(face, points, dpi, dpi);
    if (natural > 0)
        Bracket((unsigned)((long)dpi * target / natural), &low, &high,
                [&](unsigned across) { return SampleWidth(face, points, across, dpi) <= target; });
    while (low < high) {
        unsigned middle = (low + high + 1) / 2;
        if (SampleWidth(face, points, middle, dpi) <= target)
            low = middle;
        else
            high = middle - 1;
    }
    int below = SampleWidth(face, points, low, dpi);
    int above = SampleWidth(face, points, low + 1, dpi);
    TTF_SetFontSizeDPI(face, points, above - target < target - below ? low + 1 : low, dpi);
}

// height > 0 is the cell (ascent + descent), < 0 the em; width > 0 the average character width.
HFONT CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR faceName)
{
    FontRecord *record = nullptr;
    for (FontRecord &candidate : fonts)
        if (!candidate.used && record == nullptr)
            record = &candidate;
    if (record == nullptr || height < -MAX_CELL || height > MAX_CELL || width < 0 ||
        width > MAX_CELL)
        return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0)
        return nullptr;
    char path[4096] = "";
    int index = 0;
    const char *why = "";
    if (!FindFontFile(faceName, weight, italic != 0, path, sizeof path, &index, &why)) {
        std::fprintf(stderr, "zaf: no font found for %s: %s; the text is left out\n",
                     QuoteText(faceName ? faceName : "").c_str(), why);
        return nullptr;
    }

    int cell = height > 0 ? height : DEFAULT_CELL;
    int points = height < 0 ? -height : cell;
    size_t bytes = 0;
    void *file = SDL_LoadFile(path, &bytes);
    if (file == nullptr || bytes > (size_t)SDL_MAX_SINT32) {
        // SDL's reason names the path again, unquoted.
        std::fprintf(stderr, "zaf: %s: cannot read the font: %s; the text is left out\n",
                     QuoteText(path).c_str(),
                     file ? "too large" : QuoteText(SDL_GetError()).c_str());
        SDL_free(file);
        return nullptr;
    }
    SDL_RWops *memory = SDL_RWFromConstMem(file, (int)bytes);
    TTF_Font *face = memory ? TTF_OpenFontIndexDPIRW(memory, 1, points, index, 72, 72) : nullptr;
    if (face == nullptr) {
        std::fprintf(stderr, "zaf: %s: cannot open the font: %s; the text is left out\n",
                     QuoteText(path).c_str(), SDL_GetError());
        SDL_free(file);
        return nullptr;
    }
    unsigned dpi = height < 0 ? 72 : FitCell(face, points, cell);
    TTF_SetFontSizeDPI(face, points, dpi, dpi);
    if (width > 0)
        FitWidth(face, points, dpi, width);
    TTF_SetFontStyle(face, (underline ? TTF_STYLE_UNDERLINE : 0) |
                               (strikeOut ? TTF_STYLE_STRIKETHROUGH : 0));
    *record = FontRecord{true, face, file};
    return reinterpret_cast<HFONT>(record);
}

void CloseAllFonts(void)
{
    for (FontRecord &record : fonts) {
        // The face reads from the file's bytes until it is closed.
        if (record.used) {
            TTF_CloseFont(record.face);
            SDL_free(record.file);
        }
        record = FontRecord{false, nullptr, nullptr};
    }
    if (TTF_WasInit())
        TTF_Quit();
    EndFontSearch();
}
