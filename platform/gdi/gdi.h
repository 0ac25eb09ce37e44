// gdi.h -- the device contexts that surfaces hand out from GetDC, and the fonts they draw with
// (platform only)
#pragma once

#include <cstddef>

#include "platform/wingdi.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

// A new device context drawing onto the surface whose pixels *pixels holds (a surface's pixels
// may change hands, as in a flip); null when too many are out.
HDC OpenSurfaceDc(SDL_Surface *const *pixels);
void CloseSurfaceDc(HDC dc);

// True for a font that CreateFontA made.
bool IsFont(HFONT font);
// The SDL_ttf face behind a font, or null.
TTF_Font *FaceOf(HFONT font);
// Renders count cp1251 bytes in font (null: the default font) and color, anti-aliased on a
// transparent background; the cell's top-left is the surface's. *rendered stays valid until the
// next call, and is null when there is nothing to draw. False on failure.
bool RenderText(HFONT font, const char *text, int count, COLORREF color, SDL_Surface **rendered);
// Closes every font and lets SDL_ttf and fontconfig go, at the end of the run; a font made
// after this starts them again.
void CloseAllFonts(void);
// Has the font search ready its lists (fontconfig reads its configuration and font folders
// beside the program's start) by the time the first font is made.
void StartFontSearch(void);
// The font file, and the face's index in it, for a Windows face name (empty or null: the usual
// sans-serif face), weight (0 = normal) and slant; false with the reason in *why when none is
// found, the search failed, or the path does not fit in size bytes.
bool FindFontFile(LPCSTR faceName, int weight, bool italic, char *path, size_t size, int *index,
                  const char **why);
// Lets the font search go, after the last face it found is closed.
void EndFontSearch(void);
