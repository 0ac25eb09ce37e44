// notice.h -- the short line told to the player over the picture on the window (F12's "Saved
// ..."), never in the game's frames: the board it is told on, where it stands, its picture
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/video/video.h"

// The board the program tells its notices on; the one the screenshot key hands the sinks.
NoticeBoard &WindowNotices(void);

// The notice to draw at this present over a picture placed at fit, in the window's pixels: a
// line told since the last present takes the place of the one shown and starts its time, and
// one that has been shown for about two seconds goes. Its picture (8.8.8.8 with alpha, to be
// blended over the window's) with its place in *at, or null when none is to be drawn. A line
// too long for the picture's width is cut, with "..." at its end.
SDL_Surface *PlaceNotice(const SDL_Rect &fit, SDL_Rect *at);
// Goes up whenever the notice's picture is made anew, for a texture made from it.
unsigned long NoticePictureSerial(void);
// Forgets the notice shown and a line told and not yet shown: a presenter opens or closes.
void ForgetNotices(void);

// The notice's font: a glyph's rows for a printable ASCII character ('?' for any other), each
// NOTICE_GLYPH_WIDTH pixels with the highest of those bits leftmost, from the top of a capital
// to the bottom of a descender.
const int NOTICE_GLYPH_WIDTH = 5;
const int NOTICE_GLYPH_HEIGHT = 9;
const uint8_t *NoticeGlyph(unsigned char c);
