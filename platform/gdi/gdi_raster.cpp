// The software GDI's rasteriser. All geometry is done in 64-bit (128-bit where products can
// overflow) so that any int coordinates, INT_MIN and INT_MAX included, clip instead of wrapping.
#include "platform/gdi/gdi_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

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

// Nearly every pixel is written by the span loops below, so they are written for the stores: an
// unaligned block at each end of a span and aligned blocks between them, so that no store
// straddles two cache lines (bricks and text cells start at any pixel). Blocks are as wide as
// the processor's vector registers, which is found out at the first span.
using Lanes4 = uint32_t __attribute__((vector_size(16), may_alias));
using Lanes8 = uint32_t __attribute__((vector_size(32), may_alias));

template <typename Block>
[[gnu::always_inline]] inline void FillSpanWith(uint32_t* span, size_t count, uint32_t colour) {
    constexpr size_t lanes = sizeof(Block) / sizeof(uint32_t);
    if (count < lanes) {
        for (size_t i = 0; i < count; ++i) {
            span[i] = colour;
        }
        return;
    }
    Block block = Block{} + colour;
    uint32_t* end = span + count;
    std::memcpy(span, &block, sizeof block);
    auto* aligned = reinterpret_cast<uint32_t*>(
        (reinterpret_cast<uintptr_t>(span) + sizeof(Block)) & ~uintptr_t{sizeof(Block) - 1});
    for (; aligned + lanes <= end; aligned += lanes) {
        *reinterpret_cast<Block*>(aligned) = block;
    }
    std::memcpy(end - lanes, &block, sizeof block);
}

// One row of an ellipse: its outline's left part, its fill and its outline's right part, as
// columns already clipped to the canvas (from == to: nothing).
struct RowSpans {
    size_t leftFrom, leftTo;
    size_t fillFrom, fillTo;
    size_t rightFrom, rightTo;
};

struct SpanRowsJob {
    uint32_t* first; // the first row's pixel 0
    long long pitch;
    const RowSpans* spans; // one for each row
    long long rows;
    uint32_t pen;
    uint32_t fill;
};

// Columns [from, to) clipped to the canvas.
void ClipColumns(const Canvas& canvas, long long from, long long to, size_t* clippedFrom,
                 size_t* clippedTo) {
    long long x0 = std::clamp<long long>(from, 0, canvas.width);
    *clippedFrom = static_cast<size_t>(x0);
    *clippedTo = static_cast<size_t>(std::clamp<long long>(to, x0, canvas.width));
}

template <typename Block>
[[gnu::always_inline]] inline void FillRowsWith(uint32_t* first, long long pitch, size_t count,
                                                long long rows, uint32_t colour) {
    for (long long y = 0; y < rows; ++y, first += pitch) {
        FillSpanWith<Block>(first, count, colour);
    }
}

// The job is copied first: the vector stores may alias anything, so its fields would otherwise
// be read again for every row.
template <typename Block>
[[gnu::always_inline]] inline void FillSpanRowsWith(const SpanRowsJob& given) {
    const SpanRowsJob job = given;
    uint32_t* row = job.first;
    for (long long y = 0; y < job.rows; ++y, row += job.pitch) {
        const RowSpans spans = job.spans[y];
        FillSpanWith<Block>(row + spans.leftFrom, spans.leftTo - spans.leftFrom, job.pen);
        FillSpanWith<Block>(row + spans.fillFrom, spans.fillTo - spans.fillFrom, job.fill);
        FillSpanWith<Block>(row + spans.rightFrom, spans.rightTo - spans.rightFrom, job.pen);
    }
}

// A rectangle's rows between its top and bottom edges, the commonest shape: a pen pixel at
// each side (none where clipped away) and the fill between them.
struct FramedRows {
    uint32_t* first; // the first row's pixel 0
    long long pitch;
    long long rows;
    long long leftPen;  // column, or -1
    long long rightPen; // column, or -1
    size_t fillFrom;
    size_t fillCount;
    uint32_t pen;
    uint32_t fill;
};

template <typename Block>
[[gnu::always_inline]] inline void FillFramedWith(const FramedRows& given) {
    const FramedRows job = given;
    uint32_t* row = job.first;
    for (long long y = 0; y < job.rows; ++y, row += job.pitch) {
        if (job.leftPen >= 0) {
            row[job.leftPen] = job.pen;
        }
        FillSpanWith<Block>(row + job.fillFrom, job.fillCount, job.fill);
        if (job.rightPen >= 0) {
            row[job.rightPen] = job.pen;
        }
    }
}

// Copies a span the same way, the loads unaligned and the stores as the fill's.
template <typename Block>
[[gnu::always_inline]] inline void CopySpanWith(uint32_t* target, const uint32_t* source,
                                                size_t count) {
    constexpr size_t lanes = sizeof(Block) / sizeof(uint32_t);
    if (count < lanes) {
        for (size_t i = 0; i < count; ++i) {
            target[i] = source[i];
        }
        return;
    }
    Block block;
    std::memcpy(&block, source, sizeof block);
    Block last;
    std::memcpy(&last, source + count - lanes, sizeof last);
    std::memcpy(target, &block, sizeof block);
    size_t i = lanes - (reinterpret_cast<uintptr_t>(target) % sizeof(Block)) / sizeof(uint32_t);
    for (; i + lanes <= count; i += lanes) {
        std::memcpy(&block, source + i, sizeof block);
        *reinterpret_cast<Block*>(target + i) = block;
    }
    std::memcpy(target + count - lanes, &last, sizeof last);
}

// The visible columns [from, to) of a margined box's rows.
struct MarginedRowsJob {
    uint32_t* first; // the first visible row's pixel at column from
    long long pitch;
    const MarginedRow* rows;
    long long count;
    long long from;
    long long to;
    uint32_t margin;
};

template <typename Block>
[[gnu::always_inline]] inline void DrawMarginedWith(const MarginedRowsJob& given) {
    const MarginedRowsJob job = given; // as in FillSpanRowsWith
    uint32_t* target = job.first;
    for (long long y = 0; y < job.count; ++y, target += job.pitch) {
        const MarginedRow& row = job.rows[y];
        long long given = std::clamp<long long>(row.from, job.from, job.to);
        long long givenEnd = std::clamp<long long>(row.to, given, job.to);
        FillSpanWith<Block>(target, static_cast<size_t>(given - job.from), job.margin);
        if (givenEnd > given) {
            CopySpanWith<Block>(target + (given - job.from), row.pixels + (given - row.from),
                                static_cast<size_t>(givenEnd - given));
        }
        FillSpanWith<Block>(target + (givenEnd - job.from), static_cast<size_t>(job.to - givenEnd),
                            job.margin);
    }
}

// The loops over whole boxes, in one version for each block width.
struct StoreKernels {
    void (*fillRows)(uint32_t* first, long long pitch, size_t count, long long rows,
                     uint32_t colour);
    void (*fillSpanRows)(const SpanRowsJob& job);
    void (*fillFramed)(const FramedRows& job);
    void (*drawMargined)(const MarginedRowsJob& job);
};

void FillRowsNarrow(uint32_t* first, long long pitch, size_t count, long long rows,
                    uint32_t colour) {
    FillRowsWith<Lanes4>(first, pitch, count, rows, colour);
}

void FillSpanRowsNarrow(const SpanRowsJob& job) {
    FillSpanRowsWith<Lanes4>(job);
}

void FillFramedNarrow(const FramedRows& job) {
    FillFramedWith<Lanes4>(job);
}

void DrawMarginedNarrow(const MarginedRowsJob& job) {
    DrawMarginedWith<Lanes4>(job);
}

constexpr StoreKernels narrowKernels{FillRowsNarrow, FillSpanRowsNarrow, FillFramedNarrow,
                                     DrawMarginedNarrow};

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void FillRowsWide(uint32_t* first, long long pitch, size_t count,
                                          long long rows, uint32_t colour) {
    FillRowsWith<Lanes8>(first, pitch, count, rows, colour);
}

[[gnu::target("avx2")]] void FillSpanRowsWide(const SpanRowsJob& job) {
    FillSpanRowsWith<Lanes8>(job);
}

[[gnu::target("avx2")]] void FillFramedWide(const FramedRows& job) {
    FillFramedWith<Lanes8>(job);
}

[[gnu::target("avx2")]] void DrawMarginedWide(const MarginedRowsJob& job) {
    DrawMarginedWith<Lanes8>(job);
}

constexpr StoreKernels wideKernels{FillRowsWide, FillSpanRowsWide, FillFramedWide,
                                   DrawMarginedWide};

const StoreKernels& BestKernels() {
    __builtin_cpu_init(); // the first span may come before the run-time library's own set-up
    return __builtin_cpu_supports("avx2") ? wideKernels : narrowKernels;
}
#else
const StoreKernels& BestKernels() {
    return narrowKernels;
}
#endif

const StoreKernels* chosenKernels = nullptr;

const StoreKernels& Kernels() {
    if (chosenKernels == nullptr) {
        chosenKernels = &BestKernels();
    }
    return *chosenKernels;
}

void FillRows(uint32_t* first, long long pitch, size_t count, long long rows, uint32_t colour) {
    Kernels().fillRows(first, pitch, count, rows, colour);
}

void DrawMargined(const MarginedRowsJob& job) {
    Kernels().drawMargined(job);
}

void FillSpanRows(const SpanRowsJob& job) {
    Kernels().fillSpanRows(job);
}

void FillFramed(const FramedRows& job) {
    Kernels().fillFramed(job);
}

void FillSpan(const Canvas& canvas, long long y, long long x0, long long x1, uint32_t colour) {
    if (y < 0 || y >= canvas.height) {
        return;
    }
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, canvas.width);
    if (x0 >= x1) {
        return;
    }
    FillRows(canvas.pixels + y * canvas.width + x0, canvas.width, static_cast<size_t>(x1 - x0), 1,
             colour);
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

void UseNarrowStoresForTest(bool narrow) {
    chosenKernels = narrow ? &narrowKernels : &BestKernels();
}

void FillBox(const Canvas& canvas, long long left, long long top, long long right, long long bottom,
             uint32_t colour) {
    long long y0 = std::max<long long>(top, 0);
    long long y1 = std::min<long long>(bottom, canvas.height);
    long long x0 = std::max<long long>(left, 0);
    long long x1 = std::min<long long>(right, canvas.width);
    if (y0 >= y1 || x0 >= x1) {
        return;
    }
    // Clipped once for the whole box: the bricks' short rows make per-row work show.
    FillRows(canvas.pixels + y0 * canvas.width + x0, canvas.width, static_cast<size_t>(x1 - x0),
             y1 - y0, colour);
}

void DrawMarginedBox(const Canvas& canvas, long long x, long long y, const MarginedRow* rows,
                     int width, int height, uint32_t margin) {
    long long row0 = std::max<long long>(0, -y);
    long long row1 = std::min<long long>(height, canvas.height - y);
    long long col0 = std::max<long long>(0, -x);
    long long col1 = std::min<long long>(width, canvas.width - x);
    if (row0 >= row1 || col0 >= col1) {
        return;
    }
    DrawMargined(MarginedRowsJob{canvas.pixels + ((y + row0) * canvas.width + (x + col0)),
                                 canvas.width, rows + row0, row1 - row0, col0, col1, margin});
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
        // One pass down the box, each row written once from left to right: the outline's
        // sides are in the same cache lines as the fill beside them.
        FillBox(canvas, left, top, right, top + 1, pen.colour);
        long long y0 = std::max<long long>(top + 1, 0);
        long long y1 = std::min<long long>(bottom - 1, canvas.height);
        if (y0 < y1) {
            size_t fillFrom = 0;
            size_t fillTo = 0;
            if (fill.present) {
                ClipColumns(canvas, left + 1, right - 1, &fillFrom, &fillTo);
            }
            auto column = [&](long long x) { return x >= 0 && x < canvas.width ? x : -1; };
            FillFramed(FramedRows{canvas.pixels + y0 * canvas.width, canvas.width, y1 - y0,
                                  column(left), column(right - 1), fillFrom, fillTo - fillFrom,
                                  pen.colour, fill.colour});
        }
        FillBox(canvas, left, bottom - 1, right, bottom, pen.colour);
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

// The row extents of the ellipses drawn most recently, by box size: vod draws the same few
// sizes again and again (the ball twice a frame), and finding the extents costs more than
// filling them.
struct RowExtent {
    long long lo;
    long long hi;
    bool present;
};

struct EllipseShape {
    long long w = 0;
    long long h = 0;
    std::vector<RowExtent> rows;
};

constexpr long long cachedEllipseHeightLimit = 1024;

const RowExtent* CachedEllipseRows(long long w, long long h) {
    if (h > cachedEllipseHeightLimit) {
        return nullptr;
    }
    static EllipseShape shapes[4];
    static int next = 0;
    for (const EllipseShape& shape : shapes) {
        if (shape.w == w && shape.h == h) {
            return shape.rows.data();
        }
    }
    EllipseShape& shape = shapes[next];
    next = (next + 1) % 4;
    shape.w = w;
    shape.h = h;
    shape.rows.resize(static_cast<size_t>(h));
    for (long long j = 0; j < h; ++j) {
        RowExtent& row = shape.rows[static_cast<size_t>(j)];
        row.present = EllipseRow(w, h, j, &row.lo, &row.hi);
    }
    return shape.rows.data();
}

void DrawEllipse(const Canvas& canvas, int leftIn, int topIn, int rightIn, int bottomIn,
                 const Pen& pen, const Fill& fill) {
    long long left = leftIn, right = rightIn, top = topIn, bottom = bottomIn;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    long long w = right - left;
    long long h = bottom - top;
    if (w <= 0 || h <= 0 || (w == 1 && h == 1)) {
        return; // as with rectangles, nothing for an empty or a one-pixel box
    }
    const RowExtent* cached = CachedEllipseRows(w, h);
    auto ellipseRow = [&](long long j, long long* lo, long long* hi) {
        if (cached == nullptr) {
            return EllipseRow(w, h, j, lo, hi);
        }
        if (j < 0 || j >= h || !cached[j].present) {
            return false;
        }
        *lo = cached[j].lo;
        *hi = cached[j].hi;
        return true;
    };
    // Only the rows that reach the canvas are visited, however large the box. Their spans are
    // found first and then filled in one pass.
    long long j0 = std::max<long long>(0, -top);
    long long j1 = std::min<long long>(h, canvas.height - top);
    if (j0 >= j1) {
        return;
    }
    static std::vector<RowSpans> rows; // kept between calls: the ball is drawn twice a frame
    rows.assign(static_cast<size_t>(j1 - j0), RowSpans{});
    const long long none = -1;
    for (long long j = j0; j < j1; ++j) {
        RowSpans& spans = rows[static_cast<size_t>(j - j0)];
        long long lo, hi;
        if (!ellipseRow(j, &lo, &hi)) {
            continue;
        }
        if (pen.style == PenStyle::none) {
            if (fill.present) {
                ClipColumns(canvas, left + lo, left + hi + 1, &spans.fillFrom, &spans.fillTo);
            }
            continue;
        }
        // Outline: inside pixels with a 4-neighbour outside. Those above and below are found
        // from the neighbouring rows' extents.
        long long loUp, hiUp, loDown, hiDown;
        bool up = ellipseRow(j - 1, &loUp, &hiUp);
        bool down = ellipseRow(j + 1, &loDown, &hiDown);
        long long innerLo = none, innerHi = none - 1;
        if (up && down) {
            innerLo = std::max({lo + 1, loUp, loDown});
            innerHi = std::min({hi - 1, hiUp, hiDown});
        }
        if (innerLo > innerHi) {
            ClipColumns(canvas, left + lo, left + hi + 1, &spans.leftFrom, &spans.leftTo);
            continue;
        }
        if (fill.present) {
            ClipColumns(canvas, left + innerLo, left + innerHi + 1, &spans.fillFrom, &spans.fillTo);
        }
        if (pen.style == PenStyle::solid) {
            ClipColumns(canvas, left + lo, left + innerLo, &spans.leftFrom, &spans.leftTo);
            ClipColumns(canvas, left + innerHi + 1, left + hi + 1, &spans.rightFrom,
                        &spans.rightTo);
        } else {
            // vod draws no dotted ellipse; a pattern across each row's outline pixels keeps
            // such an outline recognisable without following the curve.
            long long y = top + j;
            auto dot = [&](long long x) {
                if (DotOn(static_cast<int>((x + j) % dotPeriod))) {
                    PutPixel(canvas, left + x, y, pen.colour);
                } else if (pen.opaqueGaps) {
                    PutPixel(canvas, left + x, y, pen.gapColour);
                }
            };
            for (long long x = lo; x < innerLo; ++x) {
                dot(x);
            }
            for (long long x = innerHi + 1; x <= hi; ++x) {
                dot(x);
            }
        }
    }
    FillSpanRows(SpanRowsJob{canvas.pixels + (top + j0) * canvas.width, canvas.width, rows.data(),
                             j1 - j0, pen.colour, fill.colour});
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
    if (ady == 0 && pen.style == PenStyle::solid) {
        // A level line, as vod's floor line is: one span, from x0 towards x1 without x1.
        long long from = dx > 0 ? x0 : static_cast<long long>(x1) + 1;
        FillSpan(canvas, y0, from, from + count, pen.colour);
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
                canvas.pixels[minor * canvas.width + major] = colour;
            } else {
                canvas.pixels[major * canvas.width + minor] = colour;
            }
        }
    }
    return nextPhase;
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

void PrepareBlendTable(BlendTable* table, uint32_t foreground, uint32_t background) {
    table->foreground = foreground;
    table->background = background;
    for (uint32_t a = 0; a < 256; ++a) {
        table->over[a] = Mix(foreground, background, a);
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
            uint32_t a = mask[col];
            if (a == 0) {
                continue;
            }
            uint32_t under = target[col];
            target[col] =
                under == colours.background ? colours.over[a] : Mix(colours.foreground, under, a);
        }
    }
}

} // namespace gdi
