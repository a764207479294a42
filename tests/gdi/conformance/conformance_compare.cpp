// Compares the stand-in's GDI with the platform's, case by case: draws every case of the table
// with the stand-in and checks it against the pictures the Win32 program wrote under Wine.
//   gdi_conformance_compare PICTURES [--show CASE]   report per case; exit 1 if any case fails
//   gdi_conformance_compare --faces                  the families and files vod's faces map to
#include "tests/gdi/conformance/gdi_cases.h"

#include "platform/gdi/font_freetype.h"
#include "platform/headless/host_headless.h"
#include "platform/standin.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pixels in one picture, 800 * 600 = 480000. This is also the number of 32-bit values read from
// the pictures file for each case.
constexpr int pixelCount = conformance::pictureWidth * conformance::pictureHeight;

// COLORREF keeps red in its lowest byte, while both pictures hold 0x00RRGGBB, so red and blue
// change places. The text background 0x336699 becomes 0x996633; the canvas 0x404040 stays the
// same.
uint32_t PixelOf(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive; empty if equal
};

// The bounding box of every pixel of exactly one colour.
Box BoxOf(const uint32_t* pixels, uint32_t colour) {
    // Starts inside out, so that the first matching pixel sets all four edges. A match makes right
    // at least 1, so right is still 0 only if the colour never occurs, and the result is then the
    // empty box.
    Box box{conformance::pictureWidth, conformance::pictureHeight, 0, 0};
    for (int y = 0; y < conformance::pictureHeight; ++y) {
        for (int x = 0; x < conformance::pictureWidth; ++x) {
            if (pixels[y * conformance::pictureWidth + x] == colour) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    if (box.right == 0) {
        return Box{};
    }
    return box;
}

// Prints both pictures around the drawn area, one character per pixel, for tuning by eye.
void Show(const uint32_t* platform, const uint32_t* standin, uint32_t canvas) {
    // The area takes in pixels drawn in either picture, so a shape that only one side drew is
    // still shown. If both are blank it stays inside out and the row loop below prints nothing.
    Box area{conformance::pictureWidth, conformance::pictureHeight, 0, 0};
    for (int i = 0; i < pixelCount; ++i) {
        if (platform[i] != canvas || standin[i] != canvas) {
            int x = i % conformance::pictureWidth, y = i / conformance::pictureWidth;
            area.left = std::min(area.left, x);
            area.top = std::min(area.top, y);
            area.right = std::max(area.right, x + 1);
            area.bottom = std::max(area.bottom, y + 1);
        }
    }
    int listed = 0;
    // Lists the first 40 differences at most, from the top row down, with exact values that the
    // one-letter picture below cannot give.
    for (int i = 0; i < pixelCount && listed < 40; ++i) {
        if (platform[i] != standin[i]) {
            printf("    differs at (%d, %d): platform %06X, stand-in %06X\n",
                   i % conformance::pictureWidth, i / conformance::pictureWidth, platform[i],
                   standin[i]);
            ++listed;
        }
    }
    // Crops to 120 x 80 pixels from the top left corner of the area, so that both pictures fit
    // side by side on one line.
    area.right = std::min(area.right, area.left + 120);
    area.bottom = std::min(area.bottom, area.top + 80);
    // Pixels here are 0xRRGGBB, so R is pure red. Everything else, such as a grey fill or blended
    // glyph edges, becomes f, and two different colours can therefore look alike.
    auto glyph = [canvas](uint32_t p) {
        if (p == canvas) {
            return '.';
        }
        if (p == 0xFFFFFF) {
            return 'W';
        }
        if (p == 0x000000) {
            return 'B';
        }
        if (p == 0xFF0000) {
            return 'R';
        }
        return 'f';
    };
    printf("    platform | stand-in, from (%d, %d)\n", area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y) {
        std::string line = "    ";
        for (int x = area.left; x < area.right; ++x) {
            line += glyph(platform[y * conformance::pictureWidth + x]);
        }
        line += " | ";
        for (int x = area.left; x < area.right; ++x) {
            line += glyph(standin[y * conformance::pictureWidth + x]);
        }
        printf("%s\n", line.c_str());
    }
}

// Prints family and file separated by a tab, one line per face, and stops with 1 at the first face
// that ChooseFace cannot resolve.
int PrintFaces() {
    const char* faces[] = {"\xBF\xAC\xCA\xE9", "\xC1\xA5\xCA\xE9"};
    for (const char* face : faces) {
        gdi::FaceChoice choice;
        if (!gdi::ChooseFace(face, &choice)) {
            return 1;
        }
        printf("%s\t%s\n", choice.family.c_str(), choice.file.c_str());
    }
    return 0;
}

} // namespace

// Returns 0 if every case passes, 1 if one fails or a face cannot be resolved, and 2 for wrong
// arguments or a pictures file that cannot be opened or ends early.
int main(int argc, char** argv) {
    headless::SetTick(0);
    if (argc == 2 && strcmp(argv[1], "--faces") == 0) {
        return PrintFaces();
    }
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--show") == 0)) {
        fprintf(stderr, "usage: gdi_conformance_compare PICTURES [--show CASE] | --faces\n");
        return 2;
    }
    const char* show = argc == 4 ? argv[3] : nullptr;
    FILE* in = fopen(argv[1], "rb");
    if (in == nullptr) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<uint32_t> platform(pixelCount);
    const uint32_t canvas = PixelOf(conformance::canvasColour);
    const uint32_t textBackground = PixelOf(conformance::textBackground);
    int failures = 0;
    for (int index = 0; index < conformance::CaseCount(); ++index) {
        const conformance::GdiCase& gdiCase = conformance::CaseAt(index);
        // The file holds bare pixels without names or sizes, so a picture belongs to a case by
        // position alone. Both programs must be built from the same table, or pictures are
        // compared with the wrong cases.
        if (fread(platform.data(), sizeof(uint32_t), pixelCount, in) != pixelCount) {
            fprintf(stderr, "%s: the pictures end before case \"%s\"\n", argv[1], gdiCase.name);
            return 2;
        }
        standin::ResetGdi();
        uint32_t* standin = standin::Framebuffer();
        // The Win32 program fills its bitmap with the same colour before each case, so pixels that
        // neither side touches are equal and are not counted as drawn.
        std::fill_n(standin, pixelCount, canvas);
        conformance::DrawCase(standin::WindowDC(), index);

        int drawn = 0, matching = 0, differing = 0;
        for (int i = 0; i < pixelCount; ++i) {
            bool same = platform[i] == standin[i];
            differing += same ? 0 : 1;
            // A pixel drawn on one side only counts as drawn but not as matching. Leaving out the
            // shared canvas keeps a small shape from passing the share test on its surroundings.
            if (platform[i] != canvas || standin[i] != canvas) {
                ++drawn;
                matching += same ? 1 : 0;
            }
        }
        // When neither side drew anything they agree, which counts as 100 % and avoids dividing by
        // zero.
        double share = drawn == 0 ? 100.0 : 100.0 * matching / drawn;
        bool pass = false;
        char detail[160];
        switch (gdiCase.compare) {
        case conformance::Compare::exact:
            pass = differing == 0;
            snprintf(detail, sizeof detail, "exact: %d of %d drawn pixels differ", differing,
                     drawn);
            break;
        case conformance::Compare::share:
            // With fewer than 100 drawn pixels a single mismatch fails: 75 of 76 is 98.68 %, while
            // 99 of 100 just passes.
            pass = share >= 99.0;
            snprintf(detail, sizeof detail, "%.2f %% of %d drawn pixels match (need 99 %%)", share,
                     drawn);
            break;
        case conformance::Compare::cellBox: {
            Box a = BoxOf(platform.data(), textBackground);
            Box b = BoxOf(standin, textBackground);
            // The platform scales a font to whole pixels per em, so its cells can be a pixel
            // higher or lower than asked for; the stand-in's are exactly as high as asked for.
            // Place and width must agree; the height within that pixel.
            int heightDifference = (a.bottom - a.top) - (b.bottom - b.top);
            // Two empty boxes would agree in every edge, so a.right > a.left is needed to fail a
            // case in which no text cell was drawn. A platform cell of 14 rows against 15 gives -1
            // and passes; 13 against 15 fails.
            pass = a.left == b.left && a.top == b.top && a.right == b.right && a.right > a.left &&
                   heightDifference >= -1 && heightDifference <= 1;
            snprintf(detail, sizeof detail,
                     "cells: platform %dx%d at (%d, %d), stand-in %dx%d at (%d, %d)",
                     a.right - a.left, a.bottom - a.top, a.left, a.top, b.right - b.left,
                     b.bottom - b.top, b.left, b.top);
            break;
        }
        }
        printf("%-5s %-32s %s\n", pass ? "ok" : "FAIL", gdiCase.name, detail);
        if (!pass) {
            ++failures;
        }
        // Passing cases are shown too when they are asked for by name or with "all".
        if (show != nullptr && (strcmp(show, gdiCase.name) == 0 || strcmp(show, "all") == 0)) {
            Show(platform.data(), standin, canvas);
        }
    }
    fclose(in);
    printf("%d passed, %d failed\n", conformance::CaseCount() - failures, failures);
    return failures == 0 ? 0 : 1;
}
