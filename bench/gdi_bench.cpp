// Software GDI benchmarks: the drawing of one play frame and, alone, its texts, its bricks and
// one ellipse, and the title's texts; each reports its time against a plain fill of the same
// number of pixels (counter "ratio"), which is what the drawing costs beyond writing its pixels.
#include "platform/gdi/gdi_software.h"
#include "platform/headless/host_headless.h"
#include "platform/standin.h"
#include "platform/test_hooks.h"
#include "screens/texts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Shared by the drawing functions below, which test none of these handles: SetUpSurface has to run
// before the first of them draws.
HDC dc;
HFONT smallFont;
HBRUSH blackBrush;
HBRUSH whiteBrush;
char textBuffer[64];

// The library may enter a benchmark function several times while it settles on an iteration count,
// so the flag keeps a later entry from resetting the GDI and creating the font and brushes again.
// The handles are kept until the process ends.
void SetUpSurface() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    headless::SetTick(0);
    standin::ResetGdi();
    dc = standin::WindowDC();
    smallFont = CreateFontA(15, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "\xBF\xAC\xCA\xE9");
    blackBrush = CreateSolidBrush(0x000000);
    whiteBrush = CreateSolidBrush(0xFFFFFF);
    SelectObject(dc, smallFont);
}

// The four score-line texts, as a play frame draws them.
void DrawScoreLine() {
    SetBkColor(dc, 0x000000);
    SetTextColor(dc, 0xFFFFFF);
    // snprintf returns the length without the terminating zero, which is the count TextOutA wants.
    // The longest of the four texts has 23 characters, so none is cut short in the 64-byte buffer.
    int n = snprintf(textBuffer, sizeof textBuffer, "Your scores: %4d", 35);
    TextOutA(dc, 10, 10, textBuffer, n);
    n = snprintf(textBuffer, sizeof textBuffer, "Destroyed grid: %4d", 7);
    TextOutA(dc, 200, 10, textBuffer, n);
    n = snprintf(textBuffer, sizeof textBuffer, "Game time: %4d", 42);
    TextOutA(dc, 400, 10, textBuffer, n);
    n = snprintf(textBuffer, sizeof textBuffer, "Effective scores: %5.1f", 8.3);
    TextOutA(dc, 590, 10, textBuffer, n);
}

// Steps k by 10 a brick, from 0 to 230, so red and blue fall from 255 to 25 and the modulo never
// wraps. The last brick (row 3, column 5) has its corner at 660, 220 and ends at 750, 260. The
// black pen stays selected afterwards, and DrawFrame's ball and paddle are outlined with it.
void DrawBricks() {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    int k = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            HBRUSH brush = CreateSolidBrush(RGB(255 - k % 256, 205, 255 - k % 256));
            HGDIOBJ old = SelectObject(dc, brush);
            int left = 60 + column * 120, top = 40 + row * 60;
            Rectangle(dc, left, top, left + 90, top + 40);
            // The brush has to leave the device context before it is deleted. Making and releasing
            // one for each brick is part of the measured time.
            SelectObject(dc, old);
            DeleteObject(brush);
            k += 10;
        }
    }
}

// Black first, then white one pixel to the right and one up: for x = 400 the boxes start at 395,
// 295 and 396, 294. In the other order the black ellipse would cover most of the white one.
void DrawBall(int x) {
    SelectObject(dc, blackBrush);
    Ellipse(dc, x - 5, 295, x + 5, 305);
    SelectObject(dc, whiteBrush);
    Ellipse(dc, x - 4, 294, x + 6, 304);
}

void DrawFrame() {
    DrawScoreLine();
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, 0, 561, nullptr);
    // LineTo leaves out its end point, so this draws x = 0 to 799, the 800 pixels that FramePixels
    // adds.
    LineTo(dc, 800, 561);
    DrawBricks();
    DrawBall(400);
    SelectObject(dc, blackBrush);
    Rectangle(dc, 360, 560, 440, 570);
    HBRUSH paddle = CreateSolidBrush(0xFF9696);
    HGDIOBJ old = SelectObject(dc, paddle);
    Rectangle(dc, 362, 560, 442, 570);
    SelectObject(dc, old);
    DeleteObject(paddle);
}

// The title's texts as a title frame draws them, its glyph font made and released each time.
struct TitleText {
    bool glyphFont;
    int x, y;
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red and 0xFF0000 blue.
    COLORREF colour, background;
    const char* text;
    int bytes;
};
// Both DrawTitleTexts and TitleTextPixels walk this table, so a row added or changed here alters
// the drawing and its pixel count together.
const TitleText titleTexts[] = {
    {true, 200, 100, 0x0000FF, 0x000000, glyphHit, glyphHitBytes},
    {true, 350, 100, 0x00FF00, 0x000000, glyphBrick, glyphBrickBytes},
    {true, 500, 100, 0xFF0000, 0x000000, glyphBlock, glyphBlockBytes},
    {false, 350, 230, 0xFFFFFF, 0x969696, authorName, authorNameBytes},
    {false, 150, 300, 0xFFFFFF, 0x000000, ruleLine1, ruleLine1Bytes},
    {false, 220, 330, 0xFFFFFF, 0x000000, ruleLine2, ruleLine2Bytes},
    {false, 220, 360, 0xFFFFFF, 0x000000, ruleLine3, ruleLine3Bytes},
    {false, 290, 390, 0xFFFFFF, 0x000000, ruleLine4, ruleLine4Bytes},
    {false, 180, 420, 0xFFFFFF, 0x000000, ruleLine5, ruleLine5Bytes},
    {false, 300, 450, 0xFFFFFF, 0x000000, ruleLine6, ruleLine6Bytes},
    {false, 1, 1, 0x1E1E1E, 0x000000, cheatList, cheatListBytes},
    {false, 350, 490, 0x64FF64, 0x000000, startPrompt, startPromptBytes},
};

// The caller owns the font and must select another one before deleting it.
HFONT TitleGlyphFont() {
    return CreateFontA(100, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, clericalScriptFace);
}

void DrawTitleTexts() {
    HFONT glyphFont = TitleGlyphFont();
    for (const TitleText& t : titleTexts) {
        SelectObject(dc, t.glyphFont ? glyphFont : smallFont);
        SetTextColor(dc, t.colour);
        SetBkColor(dc, t.background);
        TextOutA(dc, t.x, t.y, t.text, t.bytes);
    }
    // Besides freeing glyphFont for deletion, this restores the font DrawScoreLine relies on,
    // since that function selects none itself.
    SelectObject(dc, smallFont);
    DeleteObject(glyphFont);
}

// Adds up width times height of each text's cell box, measured at the origin because only the size
// matters. It calls SetUpSurface itself: as an argument of Measure it is evaluated before
// Measure's own call.
long TitleTextPixels() {
    SetUpSurface();
    HFONT glyphFont = TitleGlyphFont();
    long pixels = 0;
    for (const TitleText& t : titleTexts) {
        SelectObject(dc, t.glyphFont ? glyphFont : smallFont);
        RECT box;
        standin::TextCellBox(0, 0, t.text, t.bytes, &box);
        pixels += (box.right - box.left) * (box.bottom - box.top);
    }
    SelectObject(dc, smallFont);
    DeleteObject(glyphFont);
    return pixels;
}

long ScoreLinePixels() {
    SetUpSurface();
    DrawScoreLine(); // formats the lines into textBuffer one after another
    long pixels = 0;
    // These must stay equal to what DrawScoreLine formats, padding included: "%4d" turns 35 into
    // two spaces and the digits.
    const char* lines[] = {"Your scores:   35", "Destroyed grid:    7", "Game time:   42",
                           "Effective scores:   8.3"};
    for (const char* line : lines) {
        RECT box;
        standin::TextCellBox(0, 0, line, static_cast<int>(strlen(line)), &box);
        pixels += (box.right - box.left) * (box.bottom - box.top);
    }
    return pixels;
}

constexpr long brickPixels = 24 * 90 * 40;
// The whole 10 by 10 bounding box, corners included.
constexpr long ellipsePixels = 10 * 10;

// Counts pixels as often as they are drawn, so both ellipses and both 80 by 10 paddle rectangles
// count in full. Without the score line that is 800 + 86,400 + 200 + 1,600 = 89,000.
long FramePixels() {
    return ScoreLinePixels() + 800 + brickPixels + 2 * ellipsePixels + 2 * 80 * 10;
}

std::vector<uint32_t> fillTarget(standin::framebufferWidth* standin::framebufferHeight);

// The reference: writing the same number of pixels, a row of at most the field's width at a
// time, with nothing else to decide.
void PlainFill(long pixels, uint32_t colour) {
    // Two and a half widths, for example, become two full rows and a half one. The target moves on
    // by a whole width each time and the buffer is a whole number of rows, so no row runs past the
    // end before the wrap to the start.
    uint32_t* target = fillTarget.data();
    while (pixels > 0) {
        long row = std::min<long>(pixels, standin::framebufferWidth);
        std::fill_n(target, row, colour);
        target += standin::framebufferWidth;
        if (target >= fillTarget.data() + fillTarget.size()) {
            target = fillTarget.data();
        }
        pixels -= row;
    }
    // Nothing reads the filled pixels; handing their address to the library keeps the compiler
    // from dropping the writes.
    benchmark::DoNotOptimize(fillTarget.data());
}

// Runs the drawing under the benchmark's timing, then times a plain fill of its pixels as
// often, and reports both per iteration and their ratio.
template <typename Draw> void Measure(benchmark::State& state, long pixels, Draw draw) {
    using Clock = std::chrono::steady_clock;
    // Stays ahead of the clock so that set-up is not timed. The brick and ellipse benchmarks pass
    // constant pixel counts and have no earlier call to it.
    SetUpSurface();
    auto start = Clock::now();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    double drawNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    auto fillStart = Clock::now();
    uint32_t colour = 0;
    // The iteration count is final only once the loop above has ended, so the fills come after it,
    // with a new colour each time.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        PlainFill(pixels, colour++);
    }
    double fillNs = std::chrono::duration<double, std::nano>(Clock::now() - fillStart).count();
    double n = static_cast<double>(state.iterations());
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["draw_ns"] = drawNs / n;
    state.counters["fill_ns"] = fillNs / n;
    // The iteration count cancels out, so the totals serve: 6,000 ns against 2,000 ns gives 3. A
    // fill too short for the clock to register gives 0 instead of a division by zero.
    state.counters["ratio"] = fillNs > 0 ? drawNs / fillNs : 0;
}

void BM_PlayFrameDrawing(benchmark::State& state) {
    Measure(state, FramePixels(), DrawFrame);
}

void BM_ScoreLineTexts(benchmark::State& state) {
    Measure(state, ScoreLinePixels(), DrawScoreLine);
}

void BM_TitleTexts(benchmark::State& state) {
    Measure(state, TitleTextPixels(), DrawTitleTexts);
}

void BM_Bricks(benchmark::State& state) {
    Measure(state, brickPixels, DrawBricks);
}

void BM_BallEllipse(benchmark::State& state) {
    // The same box as the black ellipse of DrawBall(400).
    Measure(state, ellipsePixels, [] { Ellipse(dc, 395, 295, 405, 305); });
}

} // namespace

BENCHMARK(BM_PlayFrameDrawing);
BENCHMARK(BM_ScoreLineTexts);
BENCHMARK(BM_TitleTexts);
BENCHMARK(BM_Bricks);
BENCHMARK(BM_BallEllipse);

// The macro supplies main, which leaves no place for set-up ahead of the benchmarks; hence the
// calls to SetUpSurface from within them.
BENCHMARK_MAIN();
