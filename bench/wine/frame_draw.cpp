// The play frame's drawing through the platform's own GDI into an 800 x 600 DIB section, timed
// with QueryPerformanceCounter: the yardstick the software GDI's frame is held against.
//
//   frame_draw.exe [REPETITIONS [SCALE]]   prints "median_us MEDIAN" and "pixels_written COUNT"
//
// With SCALE (1.5, 2...) the DIB is the field's size times SCALE and the frame is drawn through
// the mapping vod.exe's host sets for a window of that size (MM_ANISOTROPIC, the field's 800 x
// 600 onto the whole DIB): what the same frame costs drawn sharp at that size.
//
// The calls are those one play frame makes in the middle of a game with every brick standing:
// the four score-line texts in the small font, the floor line, 24 bricks each with a brush of its
// own, the ball erased and drawn again, the paddle erased and drawn again with its own brush.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int fieldWidth = 800;
constexpr int fieldHeight = 600;
constexpr UINT gbkCodePage = 936;
// Poisons the picture before the counting frame: no colour the frame draws.
constexpr DWORD untouched = 0x00123457;

HDC surface;
HBRUSH blackBrush;
HBRUSH whiteBrush;
HPEN whitePen;
HPEN blackPen;
HFONT smallFont;

int frameNumber;

// The game's text path on Windows: GBK bytes to UTF-16, then TextOutW.
void DrawGbkLine(int x, int y, const char* bytes, int length) {
    WCHAR wide[256];
    int wideCount = MultiByteToWideChar(gbkCodePage, 0, bytes, length, wide, 256);
    TextOutW(surface, x, y, wide, wideCount);
}

void DrawFrame() {
    // Varying numbers, as a real game's score line has; the widths stay the same.
    int tick = frameNumber++ % 1000;
    SetBkColor(surface, RGB(0, 0, 0));
    SetTextColor(surface, RGB(255, 255, 255));
    char line[128];
    int length = snprintf(line, sizeof line, "Your scores: %4d", tick);
    DrawGbkLine(10, 10, line, length);
    length = snprintf(line, sizeof line, "Destroyed grid: %4d", tick % 24);
    DrawGbkLine(200, 10, line, length);
    length = snprintf(line, sizeof line, "Game time: %4d", tick / 66);
    DrawGbkLine(400, 10, line, length);
    length = snprintf(line, sizeof line, "Effective scores: %5.1f", tick / 10.0);
    DrawGbkLine(590, 10, line, length);

    SelectObject(surface, whitePen);
    MoveToEx(surface, 0, 561, nullptr);
    LineTo(surface, fieldWidth, 561);

    SelectObject(surface, blackPen);
    int k = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            int left = 60 + column * 115;
            int top = 40 + row * 65;
            int redAndBlue = 255 - k % 256;
            HBRUSH brush = CreateSolidBrush(RGB(redAndBlue, 205, redAndBlue));
            HGDIOBJ displaced = SelectObject(surface, brush);
            Rectangle(surface, left, top, left + 90, top + 40);
            SelectObject(surface, displaced);
            DeleteObject(brush);
            k += 10;
        }
    }

    int ballX = 300 + tick % 200;
    int ballY = 310 + tick % 3;
    SelectObject(surface, blackBrush);
    Ellipse(surface, ballX - 5, ballY - 5, ballX + 5, ballY + 5);
    ballY += 3;
    SelectObject(surface, whiteBrush);
    Ellipse(surface, ballX - 5, ballY - 5, ballX + 5, ballY + 5);

    int paddleLeft = 350 + tick % 100;
    SelectObject(surface, blackBrush);
    Rectangle(surface, paddleLeft, 560, paddleLeft + 80, 570);
    paddleLeft += 2;
    HBRUSH paddleBrush = CreateSolidBrush(RGB(0x96, 0x96, 0xFF));
    HGDIOBJ displaced = SelectObject(surface, paddleBrush);
    Rectangle(surface, paddleLeft, 560, paddleLeft + 80, 570);
    SelectObject(surface, displaced);
    DeleteObject(paddleBrush);
    GdiFlush();
}

} // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? atoi(argv[1]) : 20000;
    double scale = argc > 2 ? atof(argv[2]) : 1;
    if (repetitions < 1 || scale < 0.25 || scale > 8) {
        fprintf(stderr, "usage: frame_draw.exe [REPETITIONS [SCALE]]\n");
        return 2;
    }
    const int pictureWidth = static_cast<int>(fieldWidth * scale + 0.5);
    const int pictureHeight = static_cast<int>(fieldHeight * scale + 0.5);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pictureWidth;
    info.bmiHeader.biHeight = -pictureHeight; // top-down, like the window's picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    surface = CreateCompatibleDC(nullptr);
    if (picture == nullptr || surface == nullptr) {
        fprintf(stderr, "frame_draw: no DIB section\n");
        return 1;
    }
    SelectObject(surface, picture);
    if (pictureWidth != fieldWidth) {
        SetMapMode(surface, MM_ANISOTROPIC);
        SetWindowExtEx(surface, fieldWidth, fieldHeight, nullptr);
        SetViewportExtEx(surface, pictureWidth, pictureHeight, nullptr);
    }

    // The game's persistent objects and its small font: 15 pixels, the regular-script face,
    // which is seldom installed, so the Chinese character set lets the mapper choose.
    blackBrush = CreateSolidBrush(RGB(0, 0, 0));
    whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    whitePen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    WCHAR face[LF_FACESIZE];
    MultiByteToWideChar(gbkCodePage, 0, "\xBF\xAC\xCA\xE9", -1, face, LF_FACESIZE);
    smallFont = CreateFontW(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                            OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
    SelectObject(surface, smallFont);
    SetBkMode(surface, OPAQUE);

    // One frame over a poisoned picture tells how many pixels a frame writes.
    auto* pixels = static_cast<DWORD*>(bits);
    std::fill(pixels, pixels + pictureWidth * pictureHeight, untouched);
    DrawFrame();
    long written = std::count_if(pixels, pixels + pictureWidth * pictureHeight,
                                 [](DWORD pixel) { return pixel != untouched; });

    // Warm the glyph caches before timing.
    for (int i = 0; i < 200; ++i) {
        DrawFrame();
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> micros;
    micros.reserve(repetitions);
    for (int i = 0; i < repetitions; ++i) {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        DrawFrame();
        QueryPerformanceCounter(&end);
        micros.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
                         static_cast<double>(frequency.QuadPart));
    }
    std::nth_element(micros.begin(), micros.begin() + repetitions / 2, micros.end());
    printf("median_us %.2f\n", micros[repetitions / 2]);
    printf("pixels_written %ld\n", written);
    return 0;
}
