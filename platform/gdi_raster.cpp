// The software GDI's rasteriser. All geometry is done in 64-bit (128-bit where products can
// overflow) so that any int coordinates, INT_MIN and INT_MAX included, clip instead of wrapping.
#include "platform/gdi_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {
namespace {

using Wide = __int128;

// The dotted pen's pattern, in pixels along the line's major axis: on, off, on, off...
constexpr bool DotOn(int phase) {
    return phase % 2 == 0;
}
constexpr int dotPeriod = 2;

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
    std::fill_n(canvas.pixels + y * canvas.width + x0, x1 - x0, colour);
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

// Pixel i of a line along its major axis sits at minor offset floor((2 i minor + major - 1) /
// (2 major)): the nearest pixel, with exact halves going back towards the start point.
struct LineStepper {
    long long major;  // pixel count, > 0
    long long minor;  // |minor delta|, <= major
    long long offset; // minor offset of the current pixel
    long long rest;   // numerator remainder, in [0, 2 major)

    void Start(long long i) {
        Wide numerator = Wide(2) * i * minor + major - 1;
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

// The horizontal extent of the ellipse inscribed in a w x h box at row j (0-based inside the
// box): pixels whose centres lie inside or on the ellipse. Returns false for an empty row.
// In doubled coordinates centred on the box, a pixel centre is at X = 2i + 1 - w, Y = 2j + 1 - h
// and lies inside when X^2 h^2 + Y^2 w^2 <= w^2 h^2.
bool EllipseRow(long long w, long long h, long long j, long long* lo, long long* hi) {
    if (j < 0 || j >= h) {
        return false;
    }
    Wide Y = Wide(2) * j + 1 - h;
    Wide X;
    if (w <= exactEllipseLimit && h <= exactEllipseLimit) {
        Wide limit = Wide(w) * w * h * h - Y * Y * w * w;
        if (limit < 0) {
            return false;
        }
        // X^2 <= limit / h^2: start from the floating-point root and settle it exactly.
        Wide hh = Wide(h) * h;
        long double guess =
            std::sqrt(static_cast<long double>(limit) / static_cast<long double>(hh));
        X = static_cast<Wide>(guess);
        while (X > 0 && X * X * hh > limit) {
            --X;
        }
        while ((X + 1) * (X + 1) * hh <= limit) {
            ++X;
        }
    } else {
        // Beyond the exact range the products overflow; such an ellipse is far larger than the
        // canvas, where a rounding difference of a pixel cannot be told.
        long double ratio = static_cast<long double>(Y) / static_cast<long double>(h);
        long double squared = 1.0L - ratio * ratio;
        if (squared < 0) {
            return false;
        }
        X = static_cast<Wide>(std::floor(static_cast<long double>(w) * std::sqrt(squared)));
    }
    // X must have the parity of w - 1 to be a pixel centre.
    if ((X % 2 != 0) != ((w - 1) % 2 != 0)) {
        --X;
    }
    if (X < 0) {
        return false;
    }
    // i = (X + w - 1) / 2 for the right end, (w - 1 - X) / 2 for the left.
    *lo = static_cast<long long>((Wide(w) - 1 - X) / 2);
    *hi = static_cast<long long>((X + w - 1) / 2);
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
    for (long long y = y0; y < y1; ++y) {
        FillSpan(canvas, y, left, right, colour);
    }
}

void DrawRectangle(const Canvas& canvas, int leftIn, int topIn, int rightIn, int bottomIn,
                   const Pen& pen, const Fill& fill) {
    long long left = leftIn, right = rightIn, top = topIn, bottom = bottomIn;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    if (left == right || top == bottom) {
        return;
    }
    if (pen.style == PenStyle::none) {
        // Without an outline the fill takes the outline's place on the top and left edges only.
        if (fill.present) {
            FillBox(canvas, left, top, right - 1, bottom - 1, fill.colour);
        }
        return;
    }
    if (fill.present) {
        FillBox(canvas, left + 1, top + 1, right - 1, bottom - 1, fill.colour);
    }
    if (pen.style == PenStyle::solid) {
        FillBox(canvas, left, top, right, top + 1, pen.colour);
        FillBox(canvas, left, bottom - 1, right, bottom, pen.colour);
        FillBox(canvas, left, top, left + 1, bottom, pen.colour);
        FillBox(canvas, right - 1, top, right, bottom, pen.colour);
        return;
    }
    // A dotted outline runs round the border as one closed path.
    auto clampInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    int l = clampInt(left), t = clampInt(top), r = clampInt(right - 1), b = clampInt(bottom - 1);
    int phase = 0;
    phase = DrawLine(canvas, l, t, r, t, pen, phase);
    phase = DrawLine(canvas, r, t, r, b, pen, phase);
    phase = DrawLine(canvas, r, b, l, b, pen, phase);
    phase = DrawLine(canvas, l, b, l, t, pen, phase);
    if (r == l || b == t) {
        PutPixel(canvas, l, t, pen.colour);
    }
}

void DrawEllipse(const Canvas& canvas, int leftIn, int topIn, int rightIn, int bottomIn,
                 const Pen& pen, const Fill& fill) {
    long long left = leftIn, right = rightIn, top = topIn, bottom = bottomIn;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    long long w = right - left;
    long long h = bottom - top;
    if (w <= 0 || h <= 0) {
        return;
    }
    // Only the rows that reach the canvas are visited, however large the box.
    long long j0 = std::max<long long>(0, -top);
    long long j1 = std::min<long long>(h, canvas.height - top);
    const long long none = -1;
    for (long long j = j0; j < j1; ++j) {
        long long y = top + j;
        long long lo, hi;
        if (!EllipseRow(w, h, j, &lo, &hi)) {
            continue;
        }
        if (pen.style == PenStyle::none) {
            if (fill.present) {
                FillSpan(canvas, y, left + lo, left + hi + 1, fill.colour);
            }
            continue;
        }
        // Outline: inside pixels with a 4-neighbour outside. Those above and below are found
        // from the neighbouring rows' extents.
        long long loUp, hiUp, loDown, hiDown;
        bool up = EllipseRow(w, h, j - 1, &loUp, &hiUp);
        bool down = EllipseRow(w, h, j + 1, &loDown, &hiDown);
        long long innerLo = none, innerHi = none - 1;
        if (up && down) {
            innerLo = std::max({lo + 1, loUp, loDown});
            innerHi = std::min({hi - 1, hiUp, hiDown});
        }
        if (innerLo > innerHi) {
            FillSpan(canvas, y, left + lo, left + hi + 1, pen.colour);
            continue;
        }
        if (fill.present) {
            FillSpan(canvas, y, left + innerLo, left + innerHi + 1, fill.colour);
        }
        if (pen.style == PenStyle::solid) {
            FillSpan(canvas, y, left + lo, left + innerLo, pen.colour);
            FillSpan(canvas, y, left + innerHi + 1, left + hi + 1, pen.colour);
        } else {
            // Dotted outlines of ellipses are not used by vod; a dot per outline pixel pair
            // keeps them recognisable.
            for (long long x = lo; x < innerLo; ++x) {
                PutPixel(canvas, left + x, y,
                         DotOn(static_cast<int>((x + j) & 1)) ? pen.colour : pen.gapColour);
            }
            for (long long x = innerHi + 1; x <= hi; ++x) {
                PutPixel(canvas, left + x, y,
                         DotOn(static_cast<int>((x + j) & 1)) ? pen.colour : pen.gapColour);
            }
        }
    }
}

int DrawLine(const Canvas& canvas, int x0, int y0, int x1, int y1, const Pen& pen,
             int patternPhase) {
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
    bool xMajor = adx >= ady;
    int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    int minorStep = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    long long majorStart = xMajor ? x0 : y0;
    long long minorStart = xMajor ? y0 : x0;
    long long majorLimit = xMajor ? canvas.width : canvas.height;
    long long minorLimit = xMajor ? canvas.height : canvas.width;
    long long first, last;
    if (!ClipIndexRange(majorStart, majorStep, count, majorLimit, &first, &last)) {
        return nextPhase;
    }
    LineStepper stepper{count, xMajor ? ady : adx, 0, 0};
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
                canvas.pixels[minor * canvas.width + major] = colour;
            } else {
                canvas.pixels[major * canvas.width + minor] = colour;
            }
        }
    }
    return nextPhase;
}

void BlendCoverage(const Canvas& canvas, long long x, long long y, const uint8_t* coverage,
                   int maskWidth, int maskHeight, int maskPitch, uint32_t foreground) {
    long long row0 = std::max<long long>(0, -y);
    long long row1 = std::min<long long>(maskHeight, canvas.height - y);
    long long col0 = std::max<long long>(0, -x);
    long long col1 = std::min<long long>(maskWidth, canvas.width - x);
    uint32_t fr = (foreground >> 16) & 0xFF, fg = (foreground >> 8) & 0xFF, fb = foreground & 0xFF;
    for (long long row = row0; row < row1; ++row) {
        const uint8_t* mask = coverage + row * maskPitch;
        uint32_t* target = canvas.pixels + (y + row) * canvas.width + x;
        for (long long col = col0; col < col1; ++col) {
            uint32_t a = mask[col];
            if (a == 0) {
                continue;
            }
            if (a == 255) {
                target[col] = foreground;
                continue;
            }
            uint32_t under = target[col];
            uint32_t ur = (under >> 16) & 0xFF, ug = (under >> 8) & 0xFF, ub = under & 0xFF;
            // Rounded a/255 blend per channel.
            auto mix = [a](uint32_t fore, uint32_t back) {
                uint32_t v = fore * a + back * (255 - a) + 128;
                return (v + (v >> 8)) >> 8;
            };
            target[col] = (mix(fr, ur) << 16) | (mix(fg, ug) << 8) | mix(fb, ub);
        }
    }
}

} // namespace gdi
