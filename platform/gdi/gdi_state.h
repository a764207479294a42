// The software GDI's state, shared by its own files and its test hooks (platform/test_hooks/):
// the objects behind handles (gdi_objects.cpp), and the surface with the field's pixels and the
// picture (gdi_software.cpp).
#pragma once

#include "platform/declarations/win32_standin.h"
#include "platform/field/field_size.h"
#include "platform/gdi/font_freetype.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

// ---- Objects (gdi_objects.cpp) ----------------------------------------------------------------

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
    // The same font for the picture at the window's own size, and the height it was opened at.
    gdi::SizedFont* pictureSized = nullptr;
    int pictureSizedHeight = 0;
    int pictureSizedGeneration = -1;
    int pictureSizedForSize = -1; // the picture's font generation it was opened in
};

struct Objects {
    std::vector<Object> slots;
    std::vector<uint32_t> freeSlots;
    Object stock[stockCount];
    bool stockReady = false;
    int live = 0;
    int sequence[3] = {0, 0, 0};
};

// The table of every object, created on first use: the program makes its persistent objects
// during static initialisation, possibly before the GDI's own globals would have been made.
Objects& Table();
// The stock object's name (for the trace), or nullptr for an index that is none.
const char* StockName(int index);
// The stock index of a handle, or -1 for any other.
int StockIndexOf(uintptr_t handle);
// The object behind a handle, or nullptr for anything that is not a live object; *isStock says
// whether it is a stock one.
Object* Find(uintptr_t handle, bool* isStock = nullptr);
// A new object like the prototype: its handle, or 0 when the handles have run out.
uintptr_t Create(const Object& prototype);
// Releases a created object: its handle is invalid from now on.
void Release(Object& object);

// ---- The surface (gdi_software.cpp) -----------------------------------------------------------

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
// The surface's state now.
extern Surface surface;
// The field: what every call draws into first.
extern uint32_t framebuffer[standin::framebufferHeight * standin::framebufferWidth];
// A font object's font at its own height, opened again after the fonts changed.
SizedFont* SizedFontOf(Object& font);
// The picture back at the field's own size, the field itself.
void ResetPicture();

} // namespace gdi
