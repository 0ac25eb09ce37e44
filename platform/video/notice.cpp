// notice.cpp -- the short line told to the player over the picture on the window: told from any
// thread, shown from the next present for about two seconds, drawn with the notice's own font
#include "platform/video/notice.h"

#include <mutex>
#include <string>

#include "platform/kernel/kernel.h"

namespace {

// How long a notice stays, from the first present that shows it.
const long long NOTICE_NS = 2000000000ll;
// The font is drawn one window pixel a font pixel up to this many rows of picture, and a whole
// factor more for each further such height: twice its size on 768 rows, three times on 1080.
const int ROWS_A_SCALE = 320;
// In font pixels: a glyph's cell (one column apart), the box round the text, and the notice's
// distance from the picture's left and bottom edges.
const int CELL_WIDTH = NOTICE_GLYPH_WIDTH + 1;
const int PADDING = 3;
const int MARGIN = 6;
// ARGB: the box a dark veil over the picture, so that the text reads on any part of it.
const Uint32 BOX_COLOUR = 0xB8000000;
const Uint32 TEXT_COLOUR = 0xFFFFFFFF;

// Lines told, from the game's thread or the screenshots' own; the presents take the last one.
class WindowBoard : public NoticeBoard {
public:
    void Notice(const std::string &text) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        told_ = text;
        fresh_ = true;
    }

    // The line told since the last take, into *text; false when there is none.
    bool Take(std::string *text)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!fresh_)
            return false;
        fresh_ = false;
        text->swap(told_);
        told_.clear();
        return true;
    }

    void Forget()
    {
        std::lock_guard<std::mutex> hold(lock_);
        fresh_ = false;
        told_.clear();
    }

private:
    std::mutex lock_;
    std::string told_;
    bool fresh_ = false;
};

// The notice being shown, on the presents' thread.
struct ShownNotice {
    // What the font draws of the line told; empty when none is shown.
    std::string text;
    // When the first present showed it.
    bool timed = false;
    long long since = 0;
    // Its picture, made for a scale of the font and a number of characters the width has room
    // for; null when none is made or it could not be.
    SDL_Surface *picture = nullptr;
    int scale = 0;
    int room = 0;
};

ShownNotice shown;
unsigned long pictureSerial = 0;

WindowBoard &Board()
{
    static WindowBoard board;
    return board;
}

void DropPicture()
{
    SDL_FreeSurface(shown.picture);
    shown.picture = nullptr;
    shown.scale = 0;
}

// The characters the font draws for text: printable ASCII as it is; any other character, a
// UTF-8 sequence or a control, one '?'.
std::string Drawable(const std::string &text)
{
    std::string drawn;
    for (unsigned char c : text) {
        bool continues = c >= 0x80 && c < 0xC0;
        if (!continues)
            drawn += c >= 0x20 && c < 0x7F ? (char)c : '?';
    }
    return drawn;
}

// text in a box, each font pixel scale window pixels a side; null when it cannot be made.
SDL_Surface *MakePicture(const std::string &text, int scale)
{
    int count = (int)text.size();
    int width = (2 * PADDING + count * CELL_WIDTH - 1) * scale;
    int height = (2 * PADDING + NOTICE_GLYPH_HEIGHT) * scale;
    SDL_Surface *picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr)
        return nullptr;
    SDL_FillRect(picture, nullptr, BOX_COLOUR);
    for (int i = 0; i < count; i++) {
        const uint8_t *rows = NoticeGlyph((unsigned char)text[i]);
        for (int y = 0; y < NOTICE_GLYPH_HEIGHT; y++)
            for (int x = 0; x < NOTICE_GLYPH_WIDTH; x++) {
                if (!(rows[y] >> (NOTICE_GLYPH_WIDTH - 1 - x) & 1))
                    continue;
                SDL_Rect dot = {(PADDING + i * CELL_WIDTH + x) * scale, (PADDING + y) * scale,
                                scale, scale};
                SDL_FillRect(picture, &dot, TEXT_COLOUR);
            }
    }
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    return picture;
}

} // namespace

NoticeBoard &WindowNotices(void)
{
    return Board();
}

SDL_Surface *PlaceNotice(const SDL_Rect &fit, SDL_Rect *at)
{
    std::string told;
    if (Board().Take(&told)) {
        DropPicture();
        shown.text = Drawable(told);
        shown.timed = false;
    }
    if (shown.text.empty())
        return nullptr;
    long long now = SystemClockNs();
    if (!shown.timed) {
        shown.timed = true;
        shown.since = now;
    }
    if (now - shown.since >= NOTICE_NS) {
        DropPicture();
        shown.text.clear();
        return nullptr;
    }
    int scale = fit.h / ROWS_A_SCALE > 1 ? fit.h / ROWS_A_SCALE : 1;
    int room = (fit.w / scale - 2 * MARGIN - 2 * PADDING + 1) / CELL_WIDTH;
    if (shown.scale != scale || shown.room != room) {
        DropPicture();
        // Cut to the width with "..." at its end; a picture with room for less shows none.
        std::string fitted = shown.text;
        if ((int)fitted.size() > room)
            fitted = room > 3 ? fitted.substr(0, (size_t)room - 3) + "..." : "";
        shown.picture = fitted.empty() ? nullptr : MakePicture(fitted, scale);
        shown.scale = scale;
        shown.room = room;
        pictureSerial++;
    }
    if (shown.picture == nullptr)
        return nullptr;
    *at = SDL_Rect{fit.x + MARGIN * scale, fit.y + fit.h - MARGIN * scale - shown.picture->h,
                   shown.picture->w, shown.picture->h};
    return shown.picture;
}

unsigned long NoticePictureSerial(void)
{
    return pictureSerial;
}

void ForgetNotices(void)
{
    Board().Forget();
    DropPicture();
    shown = ShownNotice();
    pictureSerial++;
}
