// The software GDI's rasteriser. All geometry is done in 64-bit (128-bit where products can
// overflow) so that any int coordinates, INT_MIN and INT_MAX included, clip instead of wrapping.
#include "platform/gdi/gdi_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {
namespace {

using Wide = __int128;

// The dotted pen's pattern, in pixels along the line's major axis: three on, three off, from
// the start of each line.
constexpr int dotPeriod = 6;
constexpr bool DotOn(int phase) {
    return phase % dotPeriod < 3;
}

// Box sizes up to which ellipse rows are found with exact integers (products fit 128 bits).
constexpr long long exactEllipseLimit = 1LL << 24;

void FillSpan(const Canvas& canvas, long long y, long long x0, long long x1, uint32_t colour) {
    if (y < 0 || y >= canvas.height) {
        return;
    }
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, canvas.width);
    if (x0 >= x1) {
        return;
    }
    std::fill(canvas.pixels + y * canvas.width + x0, canvas.pixels + y * canvas.width + x1, colour);
}

void PutPixel(const Canvas& canvas, long long x, long long y, uint32_t colour) {
    if (x >= 0 && x < canvas.width && y >= 0 && y < canvas.height) {
        canvas.pixels[y * canvas.width + x] = colour;
    }
}

long long FloorDiv(Wide numerator, Wide denominator) {
    Wide q = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        --q;
    }
    return static_cast<long long>(q);
}

// Pixel i of a line along its major axis sits at the minor offset nearest to the exact line;
// an exact half goes to the smaller coordinate, whichever way the line runs (as the platform
// does, so that a line and its reverse can differ).
struct LineStepper {
    long long major;  // pixel count, > 0
    long long minor;  // |minor delta|, <= major
    int minorStep;    // +1 or -1
    long long offset; // minor offset of the current pixel
    long long rest;   // numerator remainder, in [0, 2 major)

    void Start(long long i) {
        Wide numerator = Wide(2) * i * minor + major - (minorStep > 0 ? 1 : 0);
        offset = FloorDiv(numerator, Wide(2) * major);
        rest = static_cast<long long>(numerator - Wide(offset) * 2 * major);
    }
    void Next() {
        rest += 2 * minor;
        if (rest >= 2 * major) {
            rest -= 2 * major;
            ++offset;
        }
    }
};

// First and last index i in [0, count) with start + step * i inside [0, limit).
bool ClipIndexRange(long long start, int step, long long count, long long limit, long long* first,
                    long long* last) {
    long long lo;
    long long hi;
    if (step > 0) {
        lo = -start;
        hi = limit - 1 - start;
    } else {
        lo = start - (limit - 1);
        hi = start;
    }
    *first = std::max<long long>(lo, 0);
    *last = std::min<long long>(hi, count - 1);
    return *first <= *last;
}

// Largest L of the given parity (0 or 1) in [0, max] with L == 0 or (L - 1)^2 * a < b, which
// is the lattice point nearest to sqrt(b / a) with halves going towards 0; -1 if there is none.
// a > 0; a and b fit the exact range.
long long NearestBelow(long long parity, long long max, Wide a, Wide b) {
    long double root = b <= 0 ? 0.0L : std::sqrt(static_cast<long double>(b) / a);
    long long guess = static_cast<long long>(std::min<long double>(root + 2, max));
    Wide L = guess;
    if ((L & 1) != parity) {
        --L;
    }
    while (L >= 1 && !((L - 1) * (L - 1) * a < b)) {
        L -= 2;
    }
    return static_cast<long long>(L);
}

// The horizontal extent of the ellipse inscribed in a w x h box at row j (0-based inside the
// box). The ellipse runs through the centres of the box's outermost pixels: in doubled
// coordinates about the box centre its radii are A = w - 1 and B = h - 1, and a pixel centre
// (X, Y) has X of A's parity and Y of B's. The outline takes, for each column, the row nearest
// to the curve and, for each row, the column nearest to it (halves towards the centre); a row
// reaches out to the farthest outline pixel it holds. Returns false for an empty row.
bool EllipseRow(long long w, long long h, long long j, long long* lo, long long* hi) {
    if (j < 0 || j >= h) {
        return false;
    }
    long long A = w - 1;
    long long B = h - 1;
    long long Y = 2 * j - B;
    if (Y < 0) {
        Y = -Y;
    }
    long long X = -1;
    if (A <= 1 || B <= 1) {
        X = A; // a box one or two pixels wide or high is filled whole, as on the platform
    } else if (w <= exactEllipseLimit && h <= exactEllipseLimit) {
        Wide AA = Wide(A) * A;
        Wide BB = Wide(B) * B;
        // Nearest column to the curve in this row.
        long long rowX = NearestBelow(A & 1, A, BB, AA * (BB - Wide(Y) * Y));
        // Farthest column whose nearest row is this one. In doubled units the row nearest to a
        // curve height y is this one when Y - 1 < y <= Y + 1; for Y <= 1 the lower bound holds
        // for every column.
        long long columnX = A;
        if (Y > 1) {
            // Largest X of A's parity with X^2 B^2 < A^2 (B^2 - (Y - 1)^2).
            Wide limit = AA * (BB - Wide(Y - 1) * (Y - 1));
            long double root = limit <= 0 ? 0.0L : std::sqrt(static_cast<long double>(limit) / BB);
            Wide C = static_cast<long long>(std::min<long double>(root + 2, A));
            if ((C & 1) != (A & 1)) {
                --C;
            }
            while (C >= 0 && !(C * C * BB < limit)) {
                C -= 2;
            }
            columnX = static_cast<long long>(C);
        }
        // That column only belongs to this row if the curve there is not above Y + 1.
        if (columnX >= 0 && BB * (AA - Wide(columnX) * columnX) > Wide(Y + 1) * (Y + 1) * AA) {
            columnX = -1;
        }
        X = std::max(rowX, columnX);
    } else {
        // Beyond the exact range the products overflow; such an ellipse is far larger than the
        // canvas, where a rounding difference of a pixel cannot be told.
        long double ratio = static_cast<long double>(Y) / static_cast<long double>(B);
        long double squared = 1.0L - ratio * ratio;
        long double width = static_cast<long double>(A) * std::sqrt(std::max(squared, 0.0L));
        X = static_cast<long long>(std::floor(width));
        if ((X & 1) != (A & 1)) {
            --X;
        }
    }
    if (X < 0) {
        return false;
    }
    *lo = (A - X) / 2;
    *hi = (A + X) / 2;
    return true;
}

void Normalise(long long* a, long long* b) {
    if (*a > *b) {
        std::swap(*a, *b);
    }
}

} // namespace

void FillBox(const Canvas& canvas, long long left, long long top, long long right, long long bottom,
             uint32_t colour) {
    long long y0 = std::max<long long>(top, 0);
    long long y1 = std::min<long long>(bottom, canvas.height);
    long long x0 = std::max<long long>(left, 0);
    long long x1 = std::min<long long>(right, canvas.width);
    if (y0 >= y1 || x0 >= x1) {
        return;
    }
    for (long long y = y0; y < y1; ++y) {
        uint32_t* row = canvas.pixels + y * canvas.width;
        std::fill(row + x0, row + x1, colour);
    }
}

void DrawRectangle(const Canvas& canvas, int leftIn, int topIn, int rightIn, int bottomIn,
                   const Pen& pen, const Fill& fill) {
    long long left = leftIn, right = rightIn, top = topIn, bottom = bottomIn;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    if (left == right || top == bottom || (right - left == 1 && bottom - top == 1)) {
        return; // the platform draws nothing for an empty or a one-pixel box
    }
    if (pen.style == PenStyle::none) {
        // Without an outline the fill takes the outline's place on the top and left edges only.
        if (fill.present) {
            FillBox(canvas, left, top, right - 1, bottom - 1, fill.colour);
        }
        return;
    }
    if (pen.style == PenStyle::solid) {
        // The rows between the top and bottom edges, clipped once for all of them, are written
        // left to right: a brick's sides share their cache lines with the fill beside them.
        FillSpan(canvas, top, left, right, pen.colour);
        uint32_t* pixels = canvas.pixels; // a local copy: the stores below cannot change it
        long long width = canvas.width;
        long long y0 = std::max<long long>(top + 1, 0);
        long long y1 = std::min<long long>(bottom - 1, canvas.height);
        bool leftSide = left >= 0 && left < width;
        bool rightSide = right - 1 >= 0 && right - 1 < width;
        long long fillFrom = std::clamp<long long>(left + 1, 0, width);
        long long fillTo =
            fill.present ? std::clamp<long long>(right - 1, fillFrom, width) : fillFrom;
        for (long long y = y0; y < y1; ++y) {
            uint32_t* row = pixels + y * width;
            if (leftSide) {
                row[left] = pen.colour;
            }
            std::fill(row + fillFrom, row + fillTo, fill.colour);
            if (rightSide) {
                row[right - 1] = pen.colour;
            }
        }
        FillSpan(canvas, bottom - 1, left, right, pen.colour);
        return;
    }
    if (fill.present) {
        FillBox(canvas, left + 1, top + 1, right - 1, bottom - 1, fill.colour);
    }
    // A dotted outline is one closed path with one pattern: from the top-right corner along
    // the top, down the left side, along the bottom and up the right side, as on the platform.
    auto clampInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    int l = clampInt(left), t = clampInt(top), r = clampInt(right - 1), b = clampInt(bottom - 1);
    int phase = 0;
    phase = DrawLine(canvas, r, t, l, t, pen, phase);
    phase = DrawLine(canvas, l, t, l, b, pen, phase);
    phase = DrawLine(canvas, l, b, r, b, pen, phase);
    DrawLine(canvas, r, b, r, t, pen, phase);
    if (r == l || b == t) {
        PutPixel(canvas, l, t, pen.colour);
    }
}

namespace {

// A row of an ellipse: its columns lo..hi inside the box, if it has any.
struct EllipseExtent {
    bool present;
    long long lo;
    long long hi;
};

EllipseExtent EllipseExtentOf(long long w, long long h, long long j) {
    EllipseExtent extent{};
    extent.present = EllipseRow(w, h, j, &extent.lo, &extent.hi);
    return extent;
}

// The pixels of a row that are not outline: those whose 4-neighbours are all inside, from the
// rows above and below. Empty when the row has no other pixel.
EllipseExtent InteriorOf(const EllipseExtent& above, const EllipseExtent& here,
                         const EllipseExtent& below) {
    EllipseExtent inside{false, 0, -1};
    if (here.present && above.present && below.present) {
        inside.lo = std::max({here.lo + 1, above.lo, below.lo});
        inside.hi = std::min({here.hi - 1, above.hi, below.hi});
        inside.present = inside.lo <= inside.hi;
    }
    return inside;
}

// Row j of the ellipse whose box's top-left is (left, top), with the part inside its outline. A
// row with no inside is all outline, in the pen's colour whatever its style.
void DrawEllipseRow(const Canvas& canvas, long long left, long long top, long long j,
                    const EllipseExtent& here, const EllipseExtent& inside, const Pen& pen,
                    const Fill& fill) {
    long long y = top + j;
    auto span = [&](long long from, long long to, uint32_t colour) {
        FillSpan(canvas, y, left + from, left + to, colour);
    };
    if (pen.style == PenStyle::none) {
        if (fill.present) {
            span(here.lo, here.hi + 1, fill.colour);
        }
        return;
    }
    if (!inside.present) {
        span(here.lo, here.hi + 1, pen.colour);
        return;
    }
    long long innerLo = inside.lo, innerHi = inside.hi;
    if (fill.present) {
        span(innerLo, innerHi + 1, fill.colour);
    }
    if (pen.style == PenStyle::solid) {
        span(here.lo, innerLo, pen.colour);
        span(innerHi + 1, here.hi + 1, pen.colour);
        return;
    }
    // vod draws no dotted ellipse; a pattern across each row's outline pixels keeps such an
    // outline recognisable without following the curve.
    auto dot = [&](long long x) {
        if (DotOn(static_cast<int>((x + j) % dotPeriod))) {
            PutPixel(canvas, left + x, y, pen.colour);
        } else if (pen.opaqueGaps) {
            PutPixel(canvas, left + x, y, pen.gapColour);
        }
    };
    for (long long x = here.lo; x < innerLo; ++x) {
        dot(x);
    }
    for (long long x = innerHi + 1; x <= here.hi; ++x) {
        dot(x);
    }
}

} // namespace

void DrawEllipse(const Canvas& canvas, long long left, long long top, long long right,
                 long long bottom, const Pen& pen, const Fill& fill) {
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    long long w = right - left;
    long long h = bottom - top;
    if (w <= 0 || h <= 0 || (w == 1 && h == 1)) {
        return; // as with rectangles, nothing for an empty or a one-pixel box
    }
    // A wider outline is what lies outside the inside of the ellipse inscribed in the box made
    // that much smaller on every side; at 1 that ellipse is this one.
    long long inset = std::max(pen.thickness, 1) - 1;
    long long innerW = w - 2 * inset;
    long long innerH = h - 2 * inset;
    // Only the rows that reach the canvas are visited, however large the box; each row's extent
    // is found once and passed on to its neighbours.
    long long j0 = std::max<long long>(0, -top);
    long long j1 = std::min<long long>(h, canvas.height - top);
    EllipseExtent above = EllipseExtentOf(w, h, j0 - 1);
    EllipseExtent here = EllipseExtentOf(w, h, j0);
    EllipseExtent innerAbove{}, innerHere{};
    if (inset > 0 && innerW > 0 && innerH > 0) {
        innerAbove = EllipseExtentOf(innerW, innerH, j0 - inset - 1);
        innerHere = EllipseExtentOf(innerW, innerH, j0 - inset);
    }
    for (long long j = j0; j < j1; ++j) {
        EllipseExtent below = EllipseExtentOf(w, h, j + 1);
        EllipseExtent inside{};
        if (inset == 0) {
            inside = InteriorOf(above, here, below);
        } else if (innerW > 0 && innerH > 0) {
            EllipseExtent innerBelow = EllipseExtentOf(innerW, innerH, j - inset + 1);
            inside = InteriorOf(innerAbove, innerHere, innerBelow);
            inside.lo += inset;
            inside.hi += inset;
            innerAbove = innerHere;
            innerHere = innerBelow;
        }
        if (here.present) {
            DrawEllipseRow(canvas, left, top, j, here, inside, pen, fill);
        }
        above = here;
        here = below;
    }
}

namespace {

// The pixels of the line from (x0, y0) to (x1, y1) without its end point on a grid of
// limitWidth x limitHeight, as the platform places them: each one in the pen's colour (or a
// dotted pen's gap colour) goes to plot(x, y, colour), or a level solid line at once to
// span(y, fromX, toX, colour). Returns the pattern's phase after the line.
template <typename Plot, typename Span>
int TraceLine(long long limitWidth, long long limitHeight, int x0, int y0, int x1, int y1,
              const Pen& pen, int patternPhase, Plot plot, Span span) {
    long long dx = static_cast<long long>(x1) - x0;
    long long dy = static_cast<long long>(y1) - y0;
    long long adx = dx < 0 ? -dx : dx;
    long long ady = dy < 0 ? -dy : dy;
    long long count = std::max(adx, ady);
    if (count == 0) {
        return patternPhase;
    }
    int nextPhase = static_cast<int>((patternPhase + count) % dotPeriod);
    if (pen.style == PenStyle::none) {
        return nextPhase;
    }
    if (ady == 0 && pen.style == PenStyle::solid) {
        // A level line, as vod's floor line is: one span, from x0 towards x1 without x1.
        long long from = dx > 0 ? x0 : static_cast<long long>(x1) + 1;
        span(y0, from, from + count, pen.colour);
        return nextPhase;
    }
    bool xMajor = adx >= ady;
    int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    int minorStep = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    long long majorStart = xMajor ? x0 : y0;
    long long minorStart = xMajor ? y0 : x0;
    long long majorLimit = xMajor ? limitWidth : limitHeight;
    long long minorLimit = xMajor ? limitHeight : limitWidth;
    long long first, last;
    if (!ClipIndexRange(majorStart, majorStep, count, majorLimit, &first, &last)) {
        return nextPhase;
    }
    LineStepper stepper{count, xMajor ? ady : adx, minorStep, 0, 0};
    stepper.Start(first);
    for (long long i = first; i <= last; ++i, stepper.Next()) {
        long long minor = minorStart + minorStep * stepper.offset;
        if (minor >= 0 && minor < minorLimit) {
            long long major = majorStart + majorStep * i;
            uint32_t colour = pen.colour;
            if (pen.style == PenStyle::dotted &&
                !DotOn(static_cast<int>((patternPhase + i) % dotPeriod))) {
                if (!pen.opaqueGaps) {
                    continue;
                }
                colour = pen.gapColour;
            }
            if (xMajor) {
                plot(major, minor, colour);
            } else {
                plot(minor, major, colour);
            }
        }
    }
    return nextPhase;
}

// The picture's pixels a field pixel (x, y) is drawn on: at least one.
void FillFieldPixel(const Canvas& canvas, const FieldToPicture& map, long long x, long long y,
                    uint32_t colour) {
    PictureSpan columns = map.Columns(x, x + 1);
    PictureSpan rows = map.Rows(y, y + 1);
    FillBox(canvas, columns.first, rows.first, columns.end, rows.end, colour);
}

} // namespace

int DrawLine(const Canvas& canvas, int x0, int y0, int x1, int y1, const Pen& pen,
             int patternPhase) {
    uint32_t* pixels = canvas.pixels;
    long long width = canvas.width;
    return TraceLine(
        canvas.width, canvas.height, x0, y0, x1, y1, pen, patternPhase,
        [pixels, width](long long x, long long y, uint32_t colour) {
            pixels[y * width + x] = colour;
        },
        [&canvas](long long y, long long from, long long to, uint32_t colour) {
            FillSpan(canvas, y, from, to, colour);
        });
}

int DrawScaledLine(const Canvas& canvas, const FieldToPicture& map, int x0, int y0, int x1, int y1,
                   const Pen& pen, int patternPhase) {
    // Clipped to the field, whose pixels cover the picture.
    constexpr long long fieldWidth = 800;
    constexpr long long fieldHeight = 600;
    return TraceLine(
        fieldWidth, fieldHeight, x0, y0, x1, y1, pen, patternPhase,
        [&](long long x, long long y, uint32_t colour) {
            FillFieldPixel(canvas, map, x, y, colour);
        },
        [&](long long y, long long from, long long to, uint32_t colour) {
            from = std::max<long long>(from, -1);
            to = std::min<long long>(to, fieldWidth + 1);
            if (from < to) {
                PictureSpan columns = map.Columns(from, to);
                PictureSpan rows = map.Rows(y, y + 1);
                FillBox(canvas, columns.first, rows.first, columns.end, rows.end, colour);
            }
        });
}

namespace {

// A picture is at most 16384 pixels a side, so for field coordinates this far from 0 (any int's
// are) the products below fit 64 bits, where a division by a constant is a multiplication:
// every drawing call maps a few of them, and a 128-bit division costs tens of nanoseconds.
constexpr long long fastCoordinateLimit = 1LL << 40;

// floor(numerator / denominator) for a constant denominator > 0, in 64 bits, or in 128 where a
// coordinate lies beyond the limit.
template <long long denominator>
long long FloorDivBy(long long coordinate, long long factor, long long offset) {
    if (coordinate > -fastCoordinateLimit && coordinate < fastCoordinateLimit) {
        long long numerator = coordinate * factor + offset;
        long long quotient = numerator / denominator;
        return quotient - (numerator % denominator < 0 ? 1 : 0);
    }
    return FloorDiv(Wide(coordinate) * factor + offset, denominator);
}

} // namespace

long long FieldToPicture::X(long long x) const {
    // Rounded to the nearest picture column, halves up: floor((2 x W + 800) / 1600).
    return FloorDivBy<1600>(x, 2LL * width, 800);
}

long long FieldToPicture::Y(long long y) const {
    return FloorDivBy<1200>(y, 2LL * height, 600);
}

PictureSpan FieldToPicture::Columns(long long left, long long right) const {
    PictureSpan span{X(left), X(right)};
    if (span.first == span.end && left < right) {
        // The column under the middle, (left + right) / 2 field columns in: the pixel a one-pixel
        // line lands on however the picture's column edges fall around it.
        span.first = FloorDivBy<1600>(left + right, width, 0);
        span.end = span.first + 1;
    }
    return span;
}

PictureSpan FieldToPicture::Rows(long long top, long long bottom) const {
    PictureSpan span{Y(top), Y(bottom)};
    if (span.first == span.end && top < bottom) {
        span.first = FloorDivBy<1200>(top + bottom, height, 0);
        span.end = span.first + 1;
    }
    return span;
}

namespace {

// One axis of a rectangle on the picture: the whole box, and its fill inside the outline.
struct BoxAxis {
    PictureSpan outer;
    PictureSpan inner;
};

// The field's box [from, to) along one axis (spanOf: the map's Columns or Rows, edgeOf: its X or
// Y). The outline keeps a pixel at each end however small the picture, and the fill what lies
// between; where nothing lies between, the fill, which is what shows of the game's boxes (their
// outlines are black on black), takes the whole span. A box two field pixels across or less is
// all outline: its inner span is empty, at the start of the outer one.
template <typename SpanOf, typename EdgeOf>
BoxAxis ScaledBoxAxis(long long from, long long to, SpanOf spanOf, EdgeOf edgeOf) {
    BoxAxis axis{spanOf(from, to), {}};
    axis.inner = PictureSpan{axis.outer.first, axis.outer.first};
    if (to - from <= 2) {
        return axis;
    }
    axis.inner.first = std::max(edgeOf(from + 1), axis.outer.first + 1);
    axis.inner.end = std::min(edgeOf(to - 1), axis.outer.end - 1);
    if (axis.inner.first >= axis.inner.end) {
        axis.inner = axis.outer;
    }
    return axis;
}

} // namespace

void DrawScaledRectangle(const Canvas& canvas, const FieldToPicture& map, int leftIn, int topIn,
                         int rightIn, int bottomIn, const Pen& pen, const Fill& fill) {
    long long left = leftIn, right = rightIn, top = topIn, bottom = bottomIn;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    if (left == right || top == bottom || (right - left == 1 && bottom - top == 1)) {
        return; // as DrawRectangle: nothing for an empty or a one-pixel box
    }
    // Any int coordinates map without overflow (FieldToPicture works in 64 bits for them, in 128
    // beyond), and the boxes are clipped to the picture as they are filled.
    auto columns = [&map](long long a, long long b) { return map.Columns(a, b); };
    auto rows = [&map](long long a, long long b) { return map.Rows(a, b); };
    if (pen.style == PenStyle::none) {
        if (fill.present && right - left > 1 && bottom - top > 1) {
            PictureSpan x = columns(left, right - 1);
            PictureSpan y = rows(top, bottom - 1);
            FillBox(canvas, x.first, y.first, x.end, y.end, fill.colour);
        }
        return;
    }
    if (pen.style == PenStyle::solid) {
        BoxAxis x = ScaledBoxAxis(left, right, columns, [&map](long long v) { return map.X(v); });
        BoxAxis y = ScaledBoxAxis(top, bottom, rows, [&map](long long v) { return map.Y(v); });
        if (fill.present) {
            FillBox(canvas, x.inner.first, y.inner.first, x.inner.end, y.inner.end, fill.colour);
        }
        FillBox(canvas, x.outer.first, y.outer.first, x.outer.end, y.inner.first, pen.colour);
        FillBox(canvas, x.outer.first, y.inner.end, x.outer.end, y.outer.end, pen.colour);
        FillBox(canvas, x.outer.first, y.inner.first, x.inner.first, y.inner.end, pen.colour);
        FillBox(canvas, x.inner.end, y.inner.first, x.outer.end, y.inner.end, pen.colour);
        return;
    }
    if (fill.present && right - left > 2 && bottom - top > 2) {
        FillBox(canvas, map.X(left + 1), map.Y(top + 1), map.X(right - 1), map.Y(bottom - 1),
                fill.colour);
    }
    // The dotted outline's path as DrawRectangle walks it, pixel by pixel.
    auto clampInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    int l = clampInt(left), t = clampInt(top), r = clampInt(right - 1), b = clampInt(bottom - 1);
    int phase = 0;
    phase = DrawScaledLine(canvas, map, r, t, l, t, pen, phase);
    phase = DrawScaledLine(canvas, map, l, t, l, b, pen, phase);
    phase = DrawScaledLine(canvas, map, l, b, r, b, pen, phase);
    DrawScaledLine(canvas, map, r, b, r, t, pen, phase);
    if (r == l || b == t) {
        FillFieldPixel(canvas, map, l, t, pen.colour);
    }
}

void DrawScaledEllipse(const Canvas& canvas, const FieldToPicture& map, int leftIn, int topIn,
                       int rightIn, int bottomIn, const Pen& pen, const Fill& fill) {
    long long left = leftIn, right = rightIn, top = topIn, bottom = bottomIn;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    long long w = right - left;
    long long h = bottom - top;
    if (w <= 0 || h <= 0 || (w == 1 && h == 1)) {
        return; // as DrawEllipse
    }
    PictureSpan columns = map.Columns(left, right);
    PictureSpan rows = map.Rows(top, bottom);
    Pen outline = pen;
    // In the field an ellipse three pixels across or more has pixels inside its outline; scaled
    // to under three there is no room for both, and the fill (the ball's white) is what shows.
    if (fill.present && w >= 3 && h >= 3 &&
        (columns.end - columns.first < 3 || rows.end - rows.first < 3)) {
        outline.style = PenStyle::none;
    }
    if (columns.end - columns.first == 1 && rows.end - rows.first == 1) {
        // DrawEllipse draws nothing in a one-pixel box; here it stands for a larger one.
        if (outline.style != PenStyle::none || fill.present) {
            uint32_t colour = outline.style != PenStyle::none ? pen.colour : fill.colour;
            FillBox(canvas, columns.first, rows.first, columns.end, rows.end, colour);
        }
        return;
    }
    DrawEllipse(canvas, columns.first, rows.first, columns.end, rows.end, outline, fill);
}

namespace {

// Rounded a/255 mix of one 8-bit channel.
uint32_t MixChannel(uint32_t fore, uint32_t back, uint32_t a) {
    uint32_t v = fore * a + back * (255 - a) + 128;
    return (v + (v >> 8)) >> 8;
}

uint32_t Mix(uint32_t fore, uint32_t back, uint32_t a) {
    return (MixChannel((fore >> 16) & 0xFF, (back >> 16) & 0xFF, a) << 16) |
           (MixChannel((fore >> 8) & 0xFF, (back >> 8) & 0xFF, a) << 8) |
           MixChannel(fore & 0xFF, back & 0xFF, a);
}

} // namespace

void PrepareBlendTable(BlendTable* table, uint32_t foreground, uint32_t background,
                       double contrast) {
    if (!table->weighted || table->contrast != contrast) {
        for (uint32_t a = 0; a < 256; ++a) {
            table->weight[a] =
                contrast == 1
                    ? static_cast<uint8_t>(a)
                    : static_cast<uint8_t>(std::lround(255 * std::pow(a / 255.0, 1 / contrast)));
        }
        table->weighted = true;
    }
    table->foreground = foreground;
    table->background = background;
    table->contrast = contrast;
    for (uint32_t a = 0; a < 256; ++a) {
        table->over[a] = Mix(foreground, background, table->weight[a]);
    }
}

void BlendCoverage(const Canvas& canvas, long long x, long long y, const uint8_t* coverage,
                   int maskWidth, int maskHeight, int maskPitch, const BlendTable& colours) {
    long long row0 = std::max<long long>(0, -y);
    long long row1 = std::min<long long>(maskHeight, canvas.height - y);
    long long col0 = std::max<long long>(0, -x);
    long long col1 = std::min<long long>(maskWidth, canvas.width - x);
    for (long long row = row0; row < row1; ++row) {
        const uint8_t* mask = coverage + row * maskPitch;
        uint32_t* target = canvas.pixels + (y + row) * canvas.width + x;
        for (long long col = col0; col < col1; ++col) {
            uint32_t under = target[col];
            target[col] = under == colours.background
                              ? colours.over[mask[col]]
                              : Mix(colours.foreground, under, colours.weight[mask[col]]);
        }
    }
}

} // namespace gdi
