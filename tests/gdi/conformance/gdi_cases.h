// The table of GDI drawing cases that the Win32 program draws with the platform's GDI and the
// comparison draws with the stand-in, one case per 800 x 600 picture.
#pragma once

#include "platform/windows_api.h"

namespace conformance {

// How a case's two pictures are compared.
enum class Compare {
    exact,   // every pixel equal
    share,   // at least 99 % of the pixels drawn in either picture equal
    cellBox, // the box filled with the text background colour has the same place and size
};

struct GdiCase {
    const char* name;
    Compare compare;
};

constexpr int pictureWidth = 800;
constexpr int pictureHeight = 600;
// Every picture starts filled with this colour (COLORREF), so that black outlines show.
constexpr COLORREF canvasColour = 0x404040;
// The background colour of text cases: no glyph blend or canvas pixel can be exactly it.
constexpr COLORREF textBackground = 0x336699;

int CaseCount();
const GdiCase& CaseAt(int index);

// Draws case index on dc, which holds the first-use defaults: white brush, black pen, system
// font, black text on a white background, opaque. Leaves dc with those defaults selected again
// and every object it made released.
void DrawCase(HDC dc, int index);

// Called by DrawCase while a text case's font is selected, if set: the Win32 program reports
// what the platform's font mapper made of the request.
extern void (*textProbe)(HDC dc, int index);

} // namespace conformance
