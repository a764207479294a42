// The software GDI's objects: brushes, pens and fonts behind handles, the stock ones among them.
#include "platform/gdi/gdi_state.h"

namespace gdi {

// The table is built on the first call, so it is ready even if another source file's static
// initialiser creates an object.
Objects& Table() {
    static Objects objects;
    return objects;
}

// The nullptr result doubles as the validity test in StockIndexOf: a stock number without a name
// here gets no object, even if PrepareStock fills its entry.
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

namespace {

// Find calls this on each stock lookup; stockReady makes every call after the first return at
// once.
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

} // namespace

// Stock handles lie 8 apart from stockBase: stockBase + 16 gives index 2, while stockBase + 20
// falls between two handles and gives -1.
int StockIndexOf(uintptr_t handle) {
    if (handle < stockBase || handle >= StockHandle(stockCount) || (handle - stockBase) % 8 != 0) {
        return -1;
    }
    int index = static_cast<int>((handle - stockBase) / 8);
    return StockName(index) != nullptr ? index : -1;
}

namespace {

// Without wide handles the result stays within 1 to 4095, so it fits 12 bits and is never 0:
// generation 4094 gives 4095, and 4095 gives 1 again.
uintptr_t HandleGeneration(uint32_t generation) {
    return wideHandles ? generation : generation % 4095 + 1;
}

} // namespace

namespace {

// The low four bits hold kind + 1 and the slot field starts at bit 4: slot 2 with a kind of value
// 1 gives 0x32 below the generation. Find unpacks the same layout, so the two must change
// together.
uintptr_t CreatedHandle(uint32_t slot, uint32_t generation, Kind kind) {
    return (HandleGeneration(generation) << generationShift) |
           (static_cast<uintptr_t>(slot + 1) << 4) | (static_cast<uintptr_t>(kind) + 1);
}

} // namespace

// The object behind a handle, or nullptr for anything that is not a live object.
Object* Find(uintptr_t handle, bool* isStock) {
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
    // The field holds slot + 1, so 0 names no slot and must be refused before the subtraction
    // below.
    if (slot == 0 || slot > objects.slots.size()) {
        return nullptr;
    }
    Object& object = objects.slots[slot - 1];
    // A reused slot is live again, so only the generation tells an old handle from the current
    // one. It goes through HandleGeneration because the handle holds the reduced value.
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
        // The handle stores slot + 1, which has to fit slotMask.
        if (slot + 1 > slotMask) {
            return 0; // out of handles, as the platform runs out of GDI objects
        }
        // Growing may move the slots, so don't keep an Object pointer from Find across a Create.
        objects.slots.emplace_back();
    }
    Object& object = objects.slots[slot];
    // Taken before the prototype overwrites the slot, and put back afterwards, so that the count
    // carries on from the slot's previous object.
    uint32_t generation = object.generation + 1;
    object = prototype;
    object.live = true;
    object.generation = generation;
    object.sequence = ++objects.sequence[static_cast<int>(prototype.kind)];
    ++objects.live;
    return CreatedHandle(slot, generation, prototype.kind);
}

// The object must be a live element of slots, never a stock one, since its index comes from its
// address. Its generation stays for the next Create to raise.
void Release(Object& object) {
    Objects& objects = Table();
    uint32_t slot = static_cast<uint32_t>(&object - objects.slots.data());
    object.live = false;
    object.fontFace.clear();
    object.fontFace.shrink_to_fit();
    object.sized = nullptr;
    object.pictureSized = nullptr;
    objects.freeSlots.push_back(slot);
    --objects.live;
}

} // namespace gdi
