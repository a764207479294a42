// Software GDI: drawing objects behind handles, the window's one surface with the state it keeps
// between calls, and the GDI entry points drawing into the framebuffer.
#include "platform/standin.h"

#include "platform/gdi/font_freetype.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/gdi_raster.h"
#include "platform/gdi/text_gbk.h"
#include "platform/gdi/text_runs.h"
#include "platform/record/game_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct HDC__ {
    int unused;
};

namespace gdi {

constinit Surface surface;
uint32_t framebuffer[standin::framebufferHeight * standin::framebufferWidth];

} // namespace gdi

namespace {

using gdi::Create;
using gdi::Find;
using gdi::framebuffer;
using gdi::Kind;
using gdi::Object;
using gdi::Objects;
using gdi::Release;
using gdi::SizedFontOf;
using gdi::stockCount;
using gdi::StockHandle;
using gdi::StockIndexOf;
using gdi::StockName;
using gdi::surface;
using gdi::Table;

constinit HDC__ windowDC{};

constexpr gdi::Canvas Canvas() {
    return gdi::Canvas{framebuffer, standin::framebufferWidth, standin::framebufferHeight};
}

// The picture the host shows. Normally the framebuffer itself; once a host asks for the
// window's own pixels (SetPictureSize) a picture of that size beside it, into which every call
// draws too, at its place there: boxes at their edges' places, text in its font at that scale.
// The framebuffer stays what every call draws first: the trace, snapshots at the field's size
// and the first picture at a new size come from it.
struct ShownPicture {
    // When separate: room for the largest size taken yet, kept, and not cleared first, since the
    // new size's picture is written whole: a window toggled in and out of fullscreen takes no new
    // memory, and its page faults, each time.
    std::unique_ptr<uint32_t[]> pixels;
    size_t room = 0;
    gdi::FieldToPicture map{standin::framebufferWidth, standin::framebufferHeight};
    bool separate = false;
    // A size asked for, taken at the next hand-over: between frames, never in the middle of one.
    bool resizeAsked = false;
    int askedWidth = 0;
    int askedHeight = 0;
    // The rows drawn on since the picture was last handed to the host (TakeBandsDrawn), one flag
    // a row of the picture. Every drawing call marks the rows of its box, a few more than it may
    // change: a host that shows only what changed then looks at those rows, not at all of them
    // in every frame. All of them (allDrawn) at the start: the picture as the program starts has
    // not been shown yet, nor after an erase or a new size.
    std::vector<uint8_t> drawnRows;
    bool allDrawn = true;
    // Bumped when the picture's fonts are released at a new size: font objects look theirs up
    // again.
    int fontGeneration = 0;
};

// Not needed before main: static initialisation only makes objects, it draws nothing.
ShownPicture picture;

gdi::Canvas PictureCanvas() {
    return gdi::Canvas{picture.pixels.get(), picture.map.width, picture.map.height};
}

// Marks the picture's rows [top, bottom), clipped to it; the bounds may be any values.
void MarkPictureRows(long long top, long long bottom) {
    top = std::max<long long>(top, 0);
    bottom = std::min<long long>(bottom, picture.map.height);
    if (picture.allDrawn || top >= bottom) {
        return;
    }
    if (picture.drawnRows.size() != static_cast<size_t>(picture.map.height)) {
        picture.drawnRows.assign(static_cast<size_t>(picture.map.height), 0);
    }
    std::fill(picture.drawnRows.begin() + top, picture.drawnRows.begin() + bottom, 1);
}

// Marks the picture's rows that drawing on the field's rows [top, bottom) may change: those
// under them, and on a picture smaller than the field the rows its first and last rows' pixels
// are drawn on (gdi::FieldToPicture::Rows), which may lie just beyond.
void MarkRows(long long top, long long bottom) {
    if (!picture.separate) {
        MarkPictureRows(top, bottom);
        return;
    }
    // Field rows beyond the field's edges all lie beyond the picture's.
    top = std::clamp<long long>(top, -1, standin::framebufferHeight + 1);
    bottom = std::clamp<long long>(bottom, -1, standin::framebufferHeight + 1);
    if (top >= bottom) {
        return;
    }
    const gdi::FieldToPicture& map = picture.map;
    MarkPictureRows(std::min(map.Y(top), map.Rows(top, top + 1).first),
                    std::max(map.Y(bottom), map.Rows(bottom - 1, bottom).end));
}

void MarkAllRows() {
    picture.allDrawn = true;
}

// The new size's picture starts as the framebuffer, each of its pixels repeated over the
// picture's pixels under it: a whole picture at once, which the program's next calls draw over
// sharp. The game redraws all it shows every frame, so this is seen for a frame at most.
void TakeAskedSize() {
    picture.resizeAsked = false;
    int width = std::clamp(picture.askedWidth, 1, 16384);
    int height = std::clamp(picture.askedHeight, 1, 16384);
    picture.map = gdi::FieldToPicture{width, height};
    gdi::ForgetPictureFonts();
    ++picture.fontGeneration;
    picture.separate = width != standin::framebufferWidth || height != standin::framebufferHeight;
    picture.drawnRows.clear();
    MarkAllRows();
    if (!picture.separate) {
        return;
    }
    size_t size = static_cast<size_t>(width) * height;
    if (picture.room < size) {
        picture.pixels.reset(new uint32_t[size]);
        picture.room = size;
    }
    std::vector<int> columnOf(static_cast<size_t>(width));
    for (int x = 0; x < standin::framebufferWidth; ++x) {
        for (long long c = picture.map.X(x); c < picture.map.X(x + 1); ++c) {
            columnOf[static_cast<size_t>(c)] = x;
        }
    }
    for (int y = 0; y < standin::framebufferHeight; ++y) {
        long long first = picture.map.Y(y);
        long long end = picture.map.Y(y + 1);
        if (first >= end) {
            continue;
        }
        uint32_t* row = picture.pixels.get() + static_cast<size_t>(first) * width;
        const uint32_t* field = framebuffer + static_cast<size_t>(y) * standin::framebufferWidth;
        for (int c = 0; c < width; ++c) {
            row[c] = field[columnOf[static_cast<size_t>(c)]];
        }
        for (long long r = first + 1; r < end; ++r) {
            std::copy(row, row + width, picture.pixels.get() + static_cast<size_t>(r) * width);
        }
    }
}

uintptr_t Value(HGDIOBJ handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

HGDIOBJ Handle(uintptr_t value) {
    return reinterpret_cast<HGDIOBJ>(value);
}

// Deterministic names for trace lines: never a pointer value.
std::string Describe(uintptr_t handle) {
    if (handle == 0) {
        return "0";
    }
    bool isStock = false;
    Object* object = Find(handle, &isStock);
    if (object == nullptr) {
        return "invalid";
    }
    if (isStock) {
        return std::string("stock:") + StockName(StockIndexOf(handle));
    }
    static const char* const kinds[] = {"brush", "pen", "font"};
    return std::string(kinds[static_cast<int>(object->kind)]) + "#" +
           std::to_string(object->sequence);
}

bool Tracing() {
    return standin::traceFile != nullptr;
}

// Trace arguments cost something to build, so they are only built while tracing; Trace itself
// still runs for every call, as it counts them.
std::string Named(uintptr_t handle) {
    return Tracing() ? Describe(handle) : std::string();
}

std::string Quoted(const char* bytes, int count) {
    return Tracing() ? standin::QuoteGbk(bytes, count) : std::string();
}

gdi::Pen CurrentPen() {
    Object* pen = Find(surface.pen);
    gdi::Pen result{gdi::PenStyle::none, 0, gdi::PixelOf(surface.backgroundColour),
                    surface.backgroundMode != TRANSPARENT};
    if (pen == nullptr || pen->nullObject || pen->penStyle == 5 /* PS_NULL */) {
        return result;
    }
    result.colour = gdi::PixelOf(pen->colour);
    result.style = pen->penStyle == PS_SOLID ? gdi::PenStyle::solid : gdi::PenStyle::dotted;
    return result;
}

gdi::Fill CurrentFill() {
    Object* brush = Find(surface.brush);
    if (brush == nullptr || brush->nullObject) {
        return gdi::Fill{false, 0};
    }
    return gdi::Fill{true, gdi::PixelOf(brush->colour)};
}

// The font at the picture's scale: its height as CreateFontA took it, times the picture's rows
// per field row (the default height of 0 as its 16-pixel cell).
gdi::SizedFont* PictureSizedFontOf(Object& font) {
    double scale = static_cast<double>(picture.map.height) / standin::framebufferHeight;
    int asked = font.fontHeight != 0 ? font.fontHeight : 16;
    int height = static_cast<int>(std::lround(std::abs(asked) * scale));
    height = std::max(height, 1) * (asked < 0 ? -1 : 1);
    if (font.pictureSized == nullptr || font.pictureSizedHeight != height ||
        font.pictureSizedGeneration != gdi::FontGeneration() ||
        font.pictureSizedForSize != picture.fontGeneration) {
        font.pictureSized = gdi::OpenPictureFont(font.fontFace, height);
        font.pictureSizedHeight = height;
        font.pictureSizedGeneration = gdi::FontGeneration();
        font.pictureSizedForSize = picture.fontGeneration;
    }
    return font.pictureSized;
}

// A pen's outline on the picture: as wide as a field pixel is there, at least one pixel.
gdi::Pen PicturePen(gdi::Pen pen) {
    double scale = std::min(static_cast<double>(picture.map.width) / standin::framebufferWidth,
                            static_cast<double>(picture.map.height) / standin::framebufferHeight);
    pen.thickness = std::max(1, static_cast<int>(std::lround(scale)));
    return pen;
}

bool IsSurface(HDC dc) {
    return dc == &windowDC;
}

void (*textWatch)(const char* gbk, int byteCount) = nullptr;

} // namespace

namespace gdi {

SizedFont* SizedFontOf(Object& font) {
    if (font.sized == nullptr || font.sizedGeneration != gdi::FontGeneration()) {
        font.sized = gdi::OpenSizedFont(font.fontFace, font.fontHeight);
        font.sizedGeneration = gdi::FontGeneration();
    }
    return font.sized;
}

void ResetPicture() {
    picture.askedWidth = standin::framebufferWidth;
    picture.askedHeight = standin::framebufferHeight;
    TakeAskedSize();
}

} // namespace gdi

namespace standin {

Picture CurrentPicture() {
    if (picture.separate) {
        return Picture{picture.pixels.get(), picture.map.width, picture.map.height,
                       picture.map.width};
    }
    return Picture{framebuffer, framebufferWidth, framebufferHeight, framebufferWidth};
}

void WatchTexts(void (*watch)(const char* gbk, int byteCount)) {
    textWatch = watch;
}

void SetPictureSize(int width, int height) {
    picture.resizeAsked = true;
    picture.askedWidth = width;
    picture.askedHeight = height;
}

void TakeBandsDrawn(std::vector<RowBand>* bands) {
    if (picture.resizeAsked) {
        TakeAskedSize();
    }
    bands->clear();
    if (picture.allDrawn) {
        bands->push_back(RowBand{0, picture.map.height});
        picture.allDrawn = false;
        picture.drawnRows.assign(static_cast<size_t>(picture.map.height), 0);
        return;
    }
    for (int y = 0; y < static_cast<int>(picture.drawnRows.size()); ++y) {
        if (picture.drawnRows[static_cast<size_t>(y)] == 0) {
            continue;
        }
        if (!bands->empty() && bands->back().end == y) {
            bands->back().end = y + 1;
        } else {
            bands->push_back(RowBand{y, y + 1});
        }
    }
    std::fill(picture.drawnRows.begin(), picture.drawnRows.end(), 0);
}

HDC WindowDC() {
    return &windowDC;
}

void EraseWithBrush(HBRUSH brush) {
    Object* object = Find(Value(brush));
    if (object == nullptr || object->kind != Kind::brush || object->nullObject) {
        return;
    }
    gdi::FillBox(Canvas(), 0, 0, framebufferWidth, framebufferHeight, gdi::PixelOf(object->colour));
    if (picture.separate) {
        gdi::FillBox(PictureCanvas(), 0, 0, picture.map.width, picture.map.height,
                     gdi::PixelOf(object->colour));
    }
    MarkAllRows();
}

} // namespace standin

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    Object prototype;
    prototype.kind = Kind::brush;
    prototype.colour = colour & 0xFFFFFF;
    uintptr_t handle = Create(prototype);
    standin::Trace("CreateSolidBrush 0x%06X = %s", colour & 0xFFFFFF, Named(handle).c_str());
    return static_cast<HBRUSH>(Handle(handle));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    uintptr_t handle = 0;
    // Only the styles vod draws with; a wider pen would need a different rasteriser.
    if ((style == PS_SOLID || style == PS_DOT || style == 5 /* PS_NULL */) && width <= 1) {
        Object prototype;
        prototype.kind = Kind::pen;
        prototype.colour = colour & 0xFFFFFF;
        prototype.penStyle = style;
        handle = Create(prototype);
    }
    standin::Trace("CreatePen %d %d 0x%06X = %s", style, width, colour & 0xFFFFFF,
                   Named(handle).c_str());
    return static_cast<HPEN>(Handle(handle));
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName) {
    // The face is only remembered here: fonts are opened at the first text, because fontconfig
    // and FreeType must not start during static initialisation.
    Object prototype;
    prototype.kind = Kind::font;
    prototype.fontHeight = height;
    if (faceName != nullptr) {
        prototype.fontFace.assign(faceName, strnlen(faceName, 31));
    }
    uintptr_t handle = Create(prototype);
    standin::Trace(
        "CreateFontA %d %d %d %d %d %u %u %u %u %u %u %u %u %s = %s", height, width, escapement,
        orientation, weight, italic, underline, strikeOut, charSet, outPrecision, clipPrecision,
        quality, pitchAndFamily,
        Quoted(prototype.fontFace.data(), static_cast<int>(prototype.fontFace.size())).c_str(),
        Named(handle).c_str());
    return static_cast<HFONT>(Handle(handle));
}

HGDIOBJ WINAPI GetStockObject(int index) {
    uintptr_t handle = 0;
    if (index >= 0 && index < stockCount && StockName(index) != nullptr) {
        handle = StockHandle(index);
    }
    standin::Trace("GetStockObject %d = %s", index, Named(handle).c_str());
    return Handle(handle);
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) {
    uintptr_t previous = 0;
    Object* object = IsSurface(dc) ? Find(Value(handle)) : nullptr;
    if (object != nullptr) {
        uintptr_t* slot = object->kind == Kind::brush ? &surface.brush
                          : object->kind == Kind::pen ? &surface.pen
                                                      : &surface.font;
        previous = *slot;
        *slot = Value(handle);
    }
    standin::Trace("SelectObject %s = %s", Named(Value(handle)).c_str(), Named(previous).c_str());
    return Handle(previous);
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    uintptr_t value = Value(handle);
    std::string name = Named(value);
    bool isStock = false;
    Object* object = Find(value, &isStock);
    BOOL result = FALSE;
    if (object != nullptr && isStock) {
        result = TRUE; // stock objects are never released
    } else if (object != nullptr && value != surface.brush && value != surface.pen &&
               value != surface.font) {
        Release(*object);
        result = TRUE;
    }
    standin::Trace("DeleteObject %s = %d", name.c_str(), result);
    return result;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    standin::Trace("SetTextColor 0x%06X", colour & 0xFFFFFF);
    if (!IsSurface(dc)) {
        return 0xFFFFFFFF; // CLR_INVALID
    }
    COLORREF previous = surface.textColour;
    surface.textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
    standin::Trace("SetBkColor 0x%06X", colour & 0xFFFFFF);
    if (!IsSurface(dc)) {
        return 0xFFFFFFFF; // CLR_INVALID
    }
    COLORREF previous = surface.backgroundColour;
    surface.backgroundColour = colour & 0xFFFFFF;
    return previous;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    standin::Trace("SetBkMode %d", mode);
    if (!IsSurface(dc) || (mode != OPAQUE && mode != TRANSPARENT)) {
        return 0;
    }
    int previous = surface.backgroundMode;
    surface.backgroundMode = mode;
    return previous;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int byteCount) {
    standin::Trace("TextOutA %d %d %s %d", x, y, Quoted(text, byteCount).c_str(), byteCount);
    if (textWatch != nullptr && text != nullptr && byteCount > 0) {
        textWatch(text, byteCount);
    }
    record::NoteText(text, byteCount);
    Object* font = Find(surface.font);
    if (!IsSurface(dc) || font == nullptr || byteCount < 0 || (text == nullptr && byteCount > 0)) {
        return FALSE;
    }
    if (byteCount == 0) {
        return TRUE;
    }
    gdi::TextColours colours{gdi::PixelOf(surface.textColour),
                             gdi::PixelOf(surface.backgroundColour),
                             surface.backgroundMode != TRANSPARENT};
    std::vector<uint32_t> codes;
    gdi::DecodeGbk(text, byteCount, &codes);
    if (codes.empty()) {
        return TRUE;
    }
    gdi::RowSpan rows = gdi::DrawText(Canvas(), x, y, SizedFontOf(*font), codes, colours);
    if (!picture.separate) {
        MarkRows(rows.top, rows.bottom);
        return TRUE;
    }
    rows = gdi::DrawScaledText(PictureCanvas(), picture.map, x, y, SizedFontOf(*font),
                               PictureSizedFontOf(*font), codes, colours);
    MarkPictureRows(rows.top, rows.bottom);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    standin::Trace("Rectangle %d %d %d %d", left, top, right, bottom);
    if (!IsSurface(dc)) {
        return FALSE;
    }
    gdi::DrawRectangle(Canvas(), left, top, right, bottom, CurrentPen(), CurrentFill());
    if (picture.separate) {
        gdi::DrawScaledRectangle(PictureCanvas(), picture.map, left, top, right, bottom,
                                 CurrentPen(), CurrentFill());
    }
    MarkRows(std::min(top, bottom), std::max(top, bottom));
    return TRUE;
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
    standin::Trace("Ellipse %d %d %d %d", left, top, right, bottom);
    record::NoteEllipse(left, top, right, bottom);
    if (!IsSurface(dc)) {
        return FALSE;
    }
    gdi::DrawEllipse(Canvas(), left, top, right, bottom, CurrentPen(), CurrentFill());
    if (picture.separate) {
        gdi::DrawScaledEllipse(PictureCanvas(), picture.map, left, top, right, bottom,
                               PicturePen(CurrentPen()), CurrentFill());
    }
    MarkRows(std::min(top, bottom), std::max(top, bottom));
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, POINT* previous) {
    standin::Trace("MoveToEx %d %d", x, y);
    if (!IsSurface(dc)) {
        return FALSE;
    }
    if (previous != nullptr) {
        previous->x = surface.x;
        previous->y = surface.y;
    }
    surface.x = x;
    surface.y = y;
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    standin::Trace("LineTo %d %d", x, y);
    if (!IsSurface(dc)) {
        return FALSE;
    }
    // Each line starts its dot pattern afresh, as on the platform.
    gdi::DrawLine(Canvas(), surface.x, surface.y, x, y, CurrentPen(), 0);
    if (picture.separate) {
        gdi::DrawScaledLine(PictureCanvas(), picture.map, surface.x, surface.y, x, y, CurrentPen(),
                            0);
    }
    MarkRows(std::min(surface.y, y), static_cast<long long>(std::max(surface.y, y)) + 1);
    surface.x = x;
    surface.y = y;
    return TRUE;
}

BOOL WINAPI GdiFlush() {
    standin::Trace("GdiFlush");
    standin::ShowPicture();
    return TRUE;
}
