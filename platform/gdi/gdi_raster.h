// The software GDI's rasteriser: clipped spans, rectangles, ellipses, pen lines and coverage
// blending into a 0x00RRGGBB pixel buffer.
#pragma once

#include <cstdint>

namespace gdi {

// A pixel buffer, rows top-down, pitch = width. Everything drawn is clipped to it.
struct Canvas {
    uint32_t* pixels;
    int width;
    int height;
};

// How a pen draws: nothing, solid, or dotted with its gaps in a second colour (the background
// colour, as the background mode is opaque).
enum class PenStyle { none, solid, dotted };

struct Pen {
    PenStyle style;
    uint32_t colour;    // 0x00RRGGBB
    uint32_t gapColour; // dotted pens only
    bool opaqueGaps;    // false in the transparent background mode: gaps keep what is there
    int thickness = 1;  // ellipses on a scaled picture: the outline's width in its pixels
};

// A fill: absent (the null brush) or one colour.
struct Fill {
    bool present;
    uint32_t colour; // 0x00RRGGBB
};

// COLORREF (0x00BBGGRR) to a framebuffer pixel (0x00RRGGBB).
constexpr uint32_t PixelOf(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// Called by the GDI entry points and the background erase: fills x in [left, right) and y in
// [top, bottom), clipped. Any int arguments are safe.
void FillBox(const Canvas& canvas, long long left, long long top, long long right, long long bottom,
             uint32_t colour);

// Called by Rectangle: outline at the box's border pixels, fill inside. The box is [left, right)
// by [top, bottom) after reversed edges are swapped.
void DrawRectangle(const Canvas& canvas, int left, int top, int right, int bottom, const Pen& pen,
                   const Fill& fill);

// Called by Ellipse: the ellipse inscribed in the same box as DrawRectangle's, its outline
// pen.thickness pixels wide.
void DrawEllipse(const Canvas& canvas, long long left, long long top, long long right,
                 long long bottom, const Pen& pen, const Fill& fill);

// Called by LineTo: the line from (x0, y0) to (x1, y1) without its end point. patternPhase is
// where a dotted pen's pattern starts; the result is the phase after the line, so that
// consecutive LineTo calls continue the pattern.
int DrawLine(const Canvas& canvas, int x0, int y0, int x1, int y1, const Pen& pen,
             int patternPhase);

// Picture pixels [first, end) along one axis.
struct PictureSpan {
    long long first;
    long long end;
};

// How the field's pixels lie on a picture of another size (the window's own pixels): field
// column x covers the picture's columns [X(x), X(x + 1)), row y its rows [Y(y), Y(y + 1)). The
// whole field covers the whole picture, and at the field's own size each pixel is itself.
struct FieldToPicture {
    int width;  // of the picture
    int height; // of the picture
    long long X(long long x) const;
    long long Y(long long y) const;
    // What field columns [left, right) (or rows [top, bottom)) are drawn on: the picture's
    // columns between the places of their edges, and where a picture smaller than the field puts
    // both edges at one place, the one column under their middle, so that nothing drawn is lost.
    // Empty only for an empty or reversed field span.
    PictureSpan Columns(long long left, long long right) const;
    PictureSpan Rows(long long top, long long bottom) const;
};

// Called by Rectangle for a scaled picture: the rectangle DrawRectangle draws in the field, each
// of its pixels drawn as the picture's pixels under it, so that edges stay sharp at any size.
// Below the field's size the box keeps its scaled edges and its outline a pixel inside them;
// along an axis with no room left for the fill between (under three pixels), the fill takes it.
void DrawScaledRectangle(const Canvas& canvas, const FieldToPicture& map, int left, int top,
                         int right, int bottom, const Pen& pen, const Fill& fill);

// Called by Ellipse for a scaled picture: DrawEllipse in the box's scaled place, its outline
// pen.thickness pixels wide. A box too small there for an outline round a fill (under three
// pixels across) shows its fill alone, and one that maps to a single pixel is that pixel.
void DrawScaledEllipse(const Canvas& canvas, const FieldToPicture& map, int left, int top,
                       int right, int bottom, const Pen& pen, const Fill& fill);

// Called by LineTo for a scaled picture: DrawLine's pixels, each drawn as the picture's pixels
// under it (FieldToPicture::Columns and Rows: at least one). Returns the pattern's phase after
// the line, as DrawLine does.
int DrawScaledLine(const Canvas& canvas, const FieldToPicture& map, int x0, int y0, int x1, int y1,
                   const Pen& pen, int patternPhase);

// The text colour blended over one background colour at every coverage: text is drawn over
// its own opaque cells, so nearly every glyph pixel lands on that background.
// Each coverage first goes through weight: itself, or for text smaller than the field's own a
// curve that lifts thin strokes' partial pixels towards the text colour, as small text is given
// contrast on screens.
struct BlendTable {
    uint32_t foreground = 0;
    uint32_t background = 0;
    double contrast = 1;
    bool weighted = false; // weight is filled for contrast
    uint8_t weight[256] = {};
    uint32_t over[256] = {};
};

// Called by text output once for each text: fills the table for its two colours, and contrast
// (1: none; above 1, weight(a) = 255 (a / 255)^(1 / contrast)). The weights are worked out again
// only when the contrast is not the table's last one.
void PrepareBlendTable(BlendTable* table, uint32_t foreground, uint32_t background,
                       double contrast = 1);

// Called by text output: blends a coverage mask (0 = keep, 255 = the text colour) placed with
// its top-left at (x, y) over what the canvas already holds, clipped to the canvas.
void BlendCoverage(const Canvas& canvas, long long x, long long y, const uint8_t* coverage,
                   int maskWidth, int maskHeight, int maskPitch, const BlendTable& colours);

} // namespace gdi
