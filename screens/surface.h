// The drawing surface, the persistent drawing objects, colours, fonts, texts and textBuffer.
#pragma once

#include "platform/windows_api.h"
#include "screens/texts.h"

// The window's own device context, taken by WinMain with GetDC and recorded again by WM_PAINT.
extern HDC surface;

// Persistent drawing objects, created during static initialisation in this order and released
// by ReleaseResources (the two stock pens never are).
extern HBRUSH blackBrush;
extern HBRUSH whiteBrush;
extern HPEN whitePen;
extern HPEN blackPen;
extern HPEN redDotPen;
extern HFONT smallFont;

// Colours, as COLORREF (0x00BBGGRR).
constexpr COLORREF colourBlack = 0x000000;
constexpr COLORREF colourWhite = 0xFFFFFF;
constexpr COLORREF colourRed = 0x0000FF;
constexpr COLORREF colourGreen = 0x00FF00;
constexpr COLORREF colourBlue = 0xFF0000;
constexpr COLORREF colourGrey = 0x969696;
constexpr COLORREF colourPaddleBlue = 0xFF9696;
constexpr COLORREF colourPromptGreen = 0x64FF64;
constexpr COLORREF colourHintGrey = 0x1E1E1E;

// Font heights: the height of a character cell in pixels.
constexpr int smallFontHeight = 15;
constexpr int titleGlyphFontHeight = 100;
constexpr int endCaptionFontHeight = 80;
constexpr int endDetailFontHeight = 30;

// The one buffer every formatted line is written into before it is drawn.
extern char textBuffer[128];

// Called by the screens for every font: the shared parameters, differing only in height and face
// (a GBK byte string).
HFONT CreateGameFont(int height, const char* face);

// Called by the score line and the win screen right before they format the ratio with "%5.1f"
// or "%6.1f": the shown figure, ratio x 10, with a value lying exactly halfway between two
// tenths moved a hair away from zero so that any printf rounds it away from zero.
double RatioForDisplay(float ratio);

// Called by the screens to format a line into textBuffer; returns its length in bytes.
int FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
