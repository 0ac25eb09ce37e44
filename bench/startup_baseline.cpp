// startup_baseline.cpp -- the least a start of the game needs from its libraries, as a yardstick
// for the program's own start: SDL's offscreen video, one 1024x768 16-bit surface, one fontconfig
// match and one line drawn with SDL_ttf, then quit.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

namespace {

const int WIDTH = 1024;
const int HEIGHT = 768;
const int POINTS = 16;
const char *LINE = "The quick brown fox jumps over the lazy dog 0123456789";

// The file of the font fontconfig picks for the usual sans-serif face; empty when none.
std::string MatchFont(void)
{
    std::string path;
    FcPattern *pattern = FcNameParse((const FcChar8 *)"sans-serif");
    if (pattern == nullptr)
        return path;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return path;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = (const char *)file;
    FcPatternDestroy(match);
    return path;
}

// Draws one line of text with the font in file on the surface; false, having said why, if not.
bool DrawLine(const std::string &file, SDL_Surface *surface)
{
    TTF_Font *face = TTF_OpenFont(file.c_str(), POINTS);
    if (face == nullptr) {
        std::fprintf(stderr, "startup_baseline: %s: %s\n", file.c_str(), TTF_GetError());
        return false;
    }
    SDL_Color ink = {255, 255, 255, 255};
    SDL_Surface *line = TTF_RenderUTF8_Blended(face, LINE, ink);
    bool drawn = line != nullptr && SDL_BlitSurface(line, nullptr, surface, nullptr) == 0;
    if (!drawn)
        std::fprintf(stderr, "startup_baseline: cannot draw text: %s\n", SDL_GetError());
    SDL_FreeSurface(line);
    TTF_CloseFont(face);
    return drawn;
}

} // namespace

int main(void)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "startup_baseline: cannot start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
    SDL_Surface *frame =
        SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    std::string font = MatchFont();
    if (frame == nullptr)
        std::fprintf(stderr, "startup_baseline: no frame: %s\n", SDL_GetError());
    else if (font.empty())
        std::fprintf(stderr, "startup_baseline: fontconfig found no sans-serif font\n");
    else if (TTF_Init() != 0)
        std::fprintf(stderr, "startup_baseline: cannot start SDL_ttf: %s\n", TTF_GetError());
    else {
        status = DrawLine(font, frame) ? 0 : 1;
        TTF_Quit();
    }
    SDL_FreeSurface(frame);
    SDL_Quit();
    return status;
}
