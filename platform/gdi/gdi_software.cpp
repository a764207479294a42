// Software GDI: drawing objects behind handles, the window's one surface with the state it keeps
// between calls, and the GDI entry points drawing into the framebuffer.
#include "platform/standin.h"
#include "platform/test_hooks.h"

#include "platform/gdi/font_freetype.h"
#include "platform/gdi/gdi_raster.h"
#include "platform/gdi/text_gbk.h"
#include "platform/gdi/text_runs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

struct HDC__ {
    int unused;
};

namespace {

// Handles. Stock objects have fixed small values; created objects carry their slot and the
// slot's generation, so a released handle stays invalid after its slot is reused. With 64-bit
// handles the whole generation fits; 32-bit ones (the browser's) keep 12 bits of it, never 0 so
// that created handles stay above the stock ones, and 16 bits of slot: there a released handle
// turns valid again only once its slot has been reused 4,095 times.
constexpr bool wideHandles = sizeof(uintptr_t) >= 8;
constexpr int generationShift = wideHandles ? 32 : 20;
constexpr uintptr_t slotMask = wideHandles ? 0x0FFFFFFF : 0xFFFF;
constexpr uintptr_t stockBase = 0x1000;
constexpr int stockCount = DEFAULT_GUI_FONT + 1;

constexpr uintptr_t StockHandle(int index) {
    return stockBase + static_cast<uintptr_t>(index) * 8;
}

enum class Kind : uint8_t { brush, pen, font };

struct Object {
    Kind kind = Kind::brush;
    bool live = false;
    bool nullObject = false; // NULL_BRUSH, NULL_PEN
    uint32_t generation = 0;
    int sequence = 0; // per kind, from the start of the run: brush#1, pen#1, font#1
    COLORREF colour = 0;
    int penStyle = PS_SOLID;
    int fontHeight = 0;
    std::string fontFace; // GBK bytes
    gdi::SizedFont* sized = nullptr;
    int sizedGeneration = -1;
};

struct Objects {
    std::vector<Object> slots;
    std::vector<uint32_t> freeSlots;
    Object stock[stockCount];
    bool stockReady = false;
    int live = 0;
    int sequence[3] = {0, 0, 0};
};

// Created on first use: the program makes its persistent objects during static initialisation,
// possibly before this file's own globals would have been constructed.
Objects& Table() {
    static Objects objects;
    return objects;
}

const char* StockName(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return "WHITE_BRUSH";
    case LTGRAY_BRUSH:
        return "LTGRAY_BRUSH";
    case GRAY_BRUSH:
        return "GRAY_BRUSH";
    case DKGRAY_BRUSH:
        return "DKGRAY_BRUSH";
    case BLACK_BRUSH:
        return "BLACK_BRUSH";
    case NULL_BRUSH:
        return "NULL_BRUSH";
    case WHITE_PEN:
        return "WHITE_PEN";
    case BLACK_PEN:
        return "BLACK_PEN";
    case NULL_PEN:
        return "NULL_PEN";
    case SYSTEM_FONT:
        return "SYSTEM_FONT";
    case DEFAULT_GUI_FONT:
        return "DEFAULT_GUI_FONT";
    default:
        return nullptr;
    }
}

void PrepareStock(Objects& objects) {
    if (objects.stockReady) {
        return;
    }
    objects.stockReady = true;
    auto brush = [&](int index, COLORREF colour, bool isNull) {
        Object& o = objects.stock[index];
        o.kind = Kind::brush;
        o.live = true;
        o.colour = colour;
        o.nullObject = isNull;
    };
    auto pen = [&](int index, COLORREF colour, bool isNull) {
        Object& o = objects.stock[index];
        o.kind = Kind::pen;
        o.live = true;
        o.colour = colour;
        o.nullObject = isNull;
    };
    brush(WHITE_BRUSH, 0xFFFFFF, false);
    brush(LTGRAY_BRUSH, 0xC0C0C0, false);
    brush(GRAY_BRUSH, 0x808080, false);
    brush(DKGRAY_BRUSH, 0x404040, false);
    brush(BLACK_BRUSH, 0x000000, false);
    brush(NULL_BRUSH, 0, true);
    pen(WHITE_PEN, 0xFFFFFF, false);
    pen(BLACK_PEN, 0x000000, false);
    pen(NULL_PEN, 0, true);
    // The system font is a 16-pixel cell; the GUI font an 11-pixel em. Any face will do.
    objects.stock[SYSTEM_FONT].kind = Kind::font;
    objects.stock[SYSTEM_FONT].live = true;
    objects.stock[SYSTEM_FONT].fontHeight = 16;
    objects.stock[DEFAULT_GUI_FONT].kind = Kind::font;
    objects.stock[DEFAULT_GUI_FONT].live = true;
    objects.stock[DEFAULT_GUI_FONT].fontHeight = -11;
}

int StockIndexOf(uintptr_t handle) {
    if (handle < stockBase || handle >= StockHandle(stockCount) || (handle - stockBase) % 8 != 0) {
        return -1;
    }
    int index = static_cast<int>((handle - stockBase) / 8);
    return StockName(index) != nullptr ? index : -1;
}

uintptr_t HandleGeneration(uint32_t generation) {
    return wideHandles ? generation : generation % 4095 + 1;
}

uintptr_t CreatedHandle(uint32_t slot, uint32_t generation, Kind kind) {
    return (HandleGeneration(generation) << generationShift) |
           (static_cast<uintptr_t>(slot + 1) << 4) | (static_cast<uintptr_t>(kind) + 1);
}

// The object behind a handle, or nullptr for anything that is not a live object.
Object* Find(uintptr_t handle, bool* isStock = nullptr) {
    Objects& objects = Table();
    if (isStock != nullptr) {
        *isStock = false;
    }
    int stockIndex = StockIndexOf(handle);
    if (stockIndex >= 0) {
        PrepareStock(objects);
        if (isStock != nullptr) {
            *isStock = true;
        }
        return &objects.stock[stockIndex];
    }
    uint64_t slot = (handle >> 4) & slotMask;
    uintptr_t generation = handle >> generationShift;
    if (slot == 0 || slot > objects.slots.size()) {
        return nullptr;
    }
    Object& object = objects.slots[slot - 1];
    if (!object.live || HandleGeneration(object.generation) != generation ||
        (handle & 0xF) != static_cast<uintptr_t>(object.kind) + 1) {
        return nullptr;
    }
    return &object;
}

uintptr_t Create(const Object& prototype) {
    Objects& objects = Table();
    uint32_t slot;
    if (!objects.freeSlots.empty()) {
        slot = objects.freeSlots.back();
        objects.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(objects.slots.size());
        if (slot + 1 > slotMask) {
            return 0; // out of handles, as the platform runs out of GDI objects
        }
        objects.slots.emplace_back();
    }
    Object& object = objects.slots[slot];
    uint32_t generation = object.generation + 1;
    object = prototype;
    object.live = true;
    object.generation = generation;
    object.sequence = ++objects.sequence[static_cast<int>(prototype.kind)];
    ++objects.live;
    return CreatedHandle(slot, generation, prototype.kind);
}

void Release(Object& object) {
    Objects& objects = Table();
    uint32_t slot = static_cast<uint32_t>(&object - objects.slots.data());
    object.live = false;
    object.fontFace.clear();
    object.fontFace.shrink_to_fit();
    object.sized = nullptr;
    objects.freeSlots.push_back(slot);
    --objects.live;
}

// The surface: the window's own device context. Constant-initialised, so it holds its
// first-use defaults even for calls made during static initialisation.
struct Surface {
    uintptr_t brush = StockHandle(WHITE_BRUSH);
    uintptr_t pen = StockHandle(BLACK_PEN);
    uintptr_t font = StockHandle(SYSTEM_FONT);
    COLORREF textColour = 0x000000;
    COLORREF backgroundColour = 0xFFFFFF;
    int backgroundMode = OPAQUE;
    int x = 0;
    int y = 0;
};

constinit Surface surface;
constinit HDC__ windowDC{};
uint32_t framebuffer[standin::framebufferHeight * standin::framebufferWidth];

constexpr gdi::Canvas Canvas() {
    return gdi::Canvas{framebuffer, standin::framebufferWidth, standin::framebufferHeight};
}

// The rows drawn on since the picture was last handed to the host (TakeBandsDrawn). Every
// drawing call marks the rows of its box, a few more than it may change: a host that shows only
// what changed then looks at those rows, not all 600 of them in every frame.
// All of them at the start: the framebuffer as the program starts has not been shown yet.
constexpr std::array<uint8_t, standin::framebufferHeight> AllRows() {
    std::array<uint8_t, standin::framebufferHeight> rows{};
    rows.fill(1);
    return rows;
}
constinit std::array<uint8_t, standin::framebufferHeight> drawnRows = AllRows();

// Marks rows [top, bottom), clipped to the field; the bounds may be any values.
void MarkRows(long long top, long long bottom) {
    top = std::max<long long>(top, 0);
    bottom = std::min<long long>(bottom, standin::framebufferHeight);
    if (top < bottom) {
        std::fill(drawnRows.begin() + top, drawnRows.begin() + bottom, 1);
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

gdi::SizedFont* SizedFontOf(Object& font) {
    if (font.sized == nullptr || font.sizedGeneration != gdi::FontGeneration()) {
        font.sized = gdi::OpenSizedFont(font.fontFace, font.fontHeight);
        font.sizedGeneration = gdi::FontGeneration();
    }
    return font.sized;
}

bool IsSurface(HDC dc) {
    return dc == &windowDC;
}

} // namespace

namespace standin {

uint32_t* Framebuffer() {
    return framebuffer;
}

Picture CurrentPicture() {
    return Picture{framebuffer, framebufferWidth, framebufferHeight, framebufferWidth};
}

void TakeBandsDrawn(std::vector<RowBand>* bands) {
    bands->clear();
    for (int y = 0; y < framebufferHeight; ++y) {
        if (drawnRows[static_cast<size_t>(y)] == 0) {
            continue;
        }
        if (!bands->empty() && bands->back().end == y) {
            bands->back().end = y + 1;
        } else {
            bands->push_back(RowBand{y, y + 1});
        }
    }
    drawnRows.fill(0);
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
    MarkRows(0, framebufferHeight);
}

int LiveObjectCount() {
    return Table().live;
}

void ResetGdi() {
    Objects& objects = Table();
    for (Object& object : objects.slots) {
        if (object.live) {
            Release(object);
        }
    }
    for (int& sequence : objects.sequence) {
        sequence = 0;
    }
    surface = Surface{};
    std::memset(framebuffer, 0, sizeof framebuffer);
    MarkRows(0, framebufferHeight);
}

void DisableFontsForTest(bool disabled) {
    gdi::DisableFontsForTest(disabled);
}

bool TextCellBox(int x, int y, const char* text, int byteCount, RECT* box) {
    Object* font = Find(surface.font);
    if (font == nullptr || text == nullptr || byteCount < 0) {
        return false;
    }
    gdi::SizedFont* sized = SizedFontOf(*font);
    std::vector<uint32_t> codes;
    gdi::DecodeGbk(text, byteCount, &codes);
    long long width = 0;
    for (uint32_t code : codes) {
        width += gdi::GlyphOf(sized, code).advance;
    }
    *box = RECT{x, y, static_cast<LONG>(x + width), y + gdi::CellHeight(sized)};
    return true;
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
    MarkRows(rows.top, rows.bottom);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    standin::Trace("Rectangle %d %d %d %d", left, top, right, bottom);
    if (!IsSurface(dc)) {
        return FALSE;
    }
    gdi::DrawRectangle(Canvas(), left, top, right, bottom, CurrentPen(), CurrentFill());
    MarkRows(std::min(top, bottom), std::max(top, bottom));
    return TRUE;
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
    standin::Trace("Ellipse %d %d %d %d", left, top, right, bottom);
    if (!IsSurface(dc)) {
        return FALSE;
    }
    gdi::DrawEllipse(Canvas(), left, top, right, bottom, CurrentPen(), CurrentFill());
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
