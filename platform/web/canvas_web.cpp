// The canvas's pixels and presenting into them: the picture is drawn at the canvas's own size
// (SetPictureSize), and the pixels of its rows that changed are put in the canvas's byte order
// here; the page puts just those on the canvas from this memory, one copy a present.
#include "platform/web/canvas_web.h"

#include "platform/field/field_placement.h"
#include "platform/web/host_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// A part of the canvas a present changed: rows [first, end), columns [left, right).
struct CanvasRect {
    int first = 0;
    int end = 0;
    int left = 0;
    int right = 0;
};

int canvasWidth = 0;
int canvasHeight = 0;
// The canvas's pixels as the page takes them: the bytes R, G, B, A of little-endian words.
std::vector<uint32_t> canvasPixels;
// The picture as the canvas last showed it. The program redraws much that does not change (a
// play frame redraws every brick): only the pixels that differ from it are converted and put.
std::vector<uint32_t> shownPicture;
int shownWidth = 0;
int shownHeight = 0;
std::vector<CanvasRect> changedRects;

EM_JS(void, PagePlaceCanvas, (int x, int y, int width, int height),
      { Module.page.placeCanvas(x, y, width, height); });
EM_JS(void, PagePresent,
      (const void* pixels, int width, int height, const void* rects, int rectCount),
      { Module.page.present(HEAPU8, pixels, width, height, HEAP32, rects >> 2, rectCount); });

// 0x00RRGGBB to the bytes R, G, B, 255 of a little-endian word.
inline uint32_t CanvasPixel(uint32_t pixel) {
    return 0xFF000000u | (pixel & 0x00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// Adds rows [first, end), columns [left, right) to the rectangles of this present, merging it
// into the last one when they touch.
void AddRect(int first, int end, int left, int right) {
    if (first >= end || left >= right) {
        return;
    }
    if (!changedRects.empty() && first <= changedRects.back().end) {
        CanvasRect& last = changedRects.back();
        last.end = std::max(last.end, end);
        last.left = std::min(last.left, left);
        last.right = std::max(last.right, right);
        return;
    }
    changedRects.push_back({first, end, left, right});
}

// The columns [*left, *right) where row differs from the row shown, which takes them; false
// when the two are the same. Compared two pixels at a time.
bool TakeChangedColumns(const uint32_t* row, uint32_t* shown, int width, int* left, int* right) {
    int pairs = width / 2;
    int first = 0;
    auto pairAt = [](const uint32_t* pixels, int pair) {
        uint64_t value;
        memcpy(&value, pixels + 2 * pair, sizeof value);
        return value;
    };
    while (first < pairs && pairAt(row, first) == pairAt(shown, first)) {
        ++first;
    }
    int begin = 2 * first;
    int end = width;
    if (first == pairs) {
        // An odd last pixel is all that may differ.
        if (width % 2 == 0 || row[width - 1] == shown[width - 1]) {
            return false;
        }
        begin = width - 1;
    } else {
        while (end - 1 > begin && row[end - 1] == shown[end - 1]) {
            --end;
        }
    }
    memcpy(shown + begin, row + begin, static_cast<size_t>(end - begin) * sizeof(uint32_t));
    *left = begin;
    *right = end;
    return true;
}

// The picture has the canvas's size: the changed pixels of its rows are converted as they are.
void CopyRows(const standin::Picture& picture, standin::RowBand band, bool whole) {
    int end = std::min(band.end, canvasHeight);
    int width = std::min(picture.width, canvasWidth);
    for (int y = band.first; y < end; ++y) {
        const uint32_t* row = picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch;
        uint32_t* shown = shownPicture.data() + static_cast<ptrdiff_t>(y) * shownWidth;
        int left = 0;
        int right = width;
        if (whole) {
            memcpy(shown, row, static_cast<size_t>(width) * sizeof(uint32_t));
        } else if (!TakeChangedColumns(row, shown, width, &left, &right)) {
            continue;
        }
        uint32_t* out = canvasPixels.data() + static_cast<ptrdiff_t>(y) * canvasWidth;
        for (int x = left; x < right; ++x) {
            out[x] = CanvasPixel(row[x]);
        }
        AddRect(y, y + 1, left, right);
    }
}

void Present(const standin::Picture& picture, std::span<const standin::RowBand> changed,
             bool whole) {
    if (canvasPixels.empty() || picture.pixels == nullptr) {
        return;
    }
    if (picture.width != shownWidth || picture.height != shownHeight) {
        shownWidth = picture.width;
        shownHeight = picture.height;
        shownPicture.assign(static_cast<size_t>(shownWidth) * shownHeight, 0);
        whole = true;
    }
    changedRects.clear();
    for (standin::RowBand band : changed) {
        band.end = std::min(band.end, picture.height);
        CopyRows(picture, band, whole);
    }
    if (!changedRects.empty()) {
        PagePresent(canvasPixels.data(), canvasWidth, canvasHeight, changedRects.data(),
                    static_cast<int>(changedRects.size()));
    }
}

} // namespace

void webhost::LayOut(int areaWidth, int areaHeight) {
    standin::Placement place = standin::FieldPlacement(areaWidth, areaHeight);
    if (place.width != canvasWidth || place.height != canvasHeight) {
        canvasWidth = place.width;
        canvasHeight = place.height;
        canvasPixels.assign(static_cast<size_t>(canvasWidth) * canvasHeight, 0xFF000000u);
    }
    // A new size clears the canvas: it takes the whole picture again, drawn at its size.
    PagePlaceCanvas(place.x, place.y, place.width, place.height);
    standin::SetPictureSize(place.width, place.height);
    shownWidth = 0;
    standin::PresentPicture();
    ShowSign(); // laid out anew for the new size
}

void webhost::CanvasSize(int* width, int* height) {
    *width = canvasWidth;
    *height = canvasHeight;
}

void webhost::Show(const standin::Picture& picture, std::span<const standin::RowBand> changed) {
    Present(picture, changed, false);
}
