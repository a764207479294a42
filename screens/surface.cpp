// The surface handle, the persistent drawing objects, the shared text buffer and the fonts.
#include "screens/surface.h"

#include "platform/windows_api.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

HDC surface;

// Created before WinMain in exactly this order: dynamic initialisers within one file run in the
// order of their definitions.
HBRUSH blackBrush = CreateSolidBrush(colourBlack);
HBRUSH whiteBrush = CreateSolidBrush(colourWhite);
HPEN whitePen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
HPEN blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
HPEN redDotPen = CreatePen(PS_DOT, 1, colourRed);
HFONT smallFont = CreateGameFont(smallFontHeight, regularScriptFace);

char textBuffer[128];

HFONT CreateGameFont(int height, const char* face) {
    return CreateGbkFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

double RatioForDisplay(float ratio) {
    // A float carries 24 significant bits, so shown and shown * 10 are exact in a double: an
    // exact half is seen as one, not as a neighbour of it. C libraries round such a half to
    // even, the game rounds it away from zero.
    double shown = static_cast<double>(ratio) * 10.0;
    double tenths = shown * 10.0;
    if (std::isfinite(tenths) && std::fabs(tenths - std::trunc(tenths)) == 0.5) {
        return std::nextafter(shown, shown > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    return shown;
}

int FormatLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = vsnprintf(textBuffer, sizeof textBuffer, format, args);
    va_end(args);
    // The fields never outgrow the buffer; a cut line is drawn as far as it got.
    if (length < 0) {
        textBuffer[0] = '\0';
        return 0;
    }
    if (length >= static_cast<int>(sizeof textBuffer)) {
        return static_cast<int>(sizeof textBuffer) - 1;
    }
    return length;
}
