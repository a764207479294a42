// The Windows host's picture and its presentation. The game draws into a memory device context
// over a DIB section of the window's client size, never into the window: in MM_ANISOTROPIC, its
// 800 x 600 field mapped onto the field's place in the client (standin::FieldPlacement) and clipped
// to it, with black bars around; at 1x the mapping is the identity and the pixels are the game's
// own. GetDC and BeginPaint hand the game that context. A finished frame goes to the window whole:
// the rows that changed since the last present (compared with a copy of what was put) are put, so
// that the paddle's erase and redraw never show. The signs are drawn with GDI over a copy of
// their rows, never into the game's picture.
#include "platform/controls/pause.h"
#include "platform/controls/signs.h"
#include "platform/field/field_placement.h"
#include "platform/field/field_size.h"
#include "platform/record/game_record.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 32-bit top-down DIB section selected into a memory device context.
struct Bitmap {
    HBITMAP handle = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The description of 32-bit pixels, rows top down, that this host's bitmaps and puts use.
BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

Bitmap MakeBitmap(int width, int height) {
    BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    Bitmap bitmap;
    bitmap.handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap.handle != nullptr) {
        bitmap.pixels = static_cast<uint32_t*>(bits);
        bitmap.width = width;
        bitmap.height = height;
    }
    return bitmap;
}

// Puts count rows of pixels, width each, from rows on a device context at (0, top).
void PutRows(HDC target, int top, const uint32_t* rows, int width, int count) {
    BITMAPINFO info = TopDownInfo(width, count);
    SetDIBitsToDevice(target, 0, top, static_cast<DWORD>(width), static_cast<DWORD>(count), 0, 0, 0,
                      static_cast<UINT>(count), rows, &info, DIB_RGB_COLORS);
}

// The game's picture: its device context, the same one for the whole run, and its bitmap.
HDC pictureDc = nullptr;
// Whether the picture was erased since the game's last poll of its queue: the paint that follows
// erased it, as the recording says of a paint.
bool erasedInFrame = false;
HGDIOBJ firstBitmap = nullptr;
Bitmap picture;
standin::Placement field;

// What the window shows of the picture, row for row, to tell which rows changed.
std::vector<uint32_t> shown;
bool showAgain = true;
bool presented = false;
HDC windowDc = nullptr;

// Bands of rows [first, end), sorted and apart.
struct Band {
    int first = 0;
    int end = 0;
};
std::vector<Band> bands;

void AddBand(int first, int end) {
    constexpr int joinGap = 8; // each put has a cost of its own
    if (!bands.empty() && first - bands.back().end < joinGap) {
        bands.back().end = std::max(bands.back().end, end);
    } else {
        bands.push_back(Band{first, end});
    }
}

// ---- Signs --------------------------------------------------------------------------------

struct ShownSign {
    std::u32string text;
    int pictureWidth = 0;
    int pictureHeight = 0;
    Band band; // in the client's rows
};
ShownSign shownSign;
HDC signDc = nullptr;
Bitmap signBitmap;
HFONT signFont = nullptr;
int signFontHeight = 0;

COLORREF ColourOf(uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::wstring WideOf(std::u32string_view text) {
    std::wstring wide;
    for (char32_t code : text) {
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (code >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(code);
        }
    }
    return wide;
}

// The sign's box on the field as it is placed now, with its font selected into signDc.
controls::SignBox LayOutSign(const std::wstring& text) {
    if (signDc == nullptr) {
        signDc = CreateCompatibleDC(nullptr);
    }
    int height = controls::SignFontHeight(field.height);
    if (signFont == nullptr || height != signFontHeight) {
        if (signFont != nullptr) {
            realSelectObject(signDc, GetStockObject(SYSTEM_FONT));
            DeleteObject(signFont);
        }
        signFont = CreateGbkFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                                 controls::signFaceGbk);
        signFontHeight = height;
    }
    realSelectObject(signDc, signFont);
    SIZE extent{};
    GetTextExtentPoint32W(signDc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(signDc, &metrics);
    return controls::LayOutSign(extent.cx, metrics.tmHeight, field.width, field.height);
}

// Draws the sign over a copy of its rows of the picture and puts them on the window.
void PutSign(const std::wstring& text, const controls::SignBox& box) {
    int top = field.y + box.top;
    if (signBitmap.width != picture.width || signBitmap.height != box.height) {
        if (signBitmap.handle != nullptr) {
            DeleteObject(signBitmap.handle); // selected only while a sign is drawn
        }
        signBitmap = MakeBitmap(picture.width, box.height);
        if (signBitmap.handle == nullptr) {
            return;
        }
    }
    HGDIOBJ before = realSelectObject(signDc, signBitmap.handle);
    std::memcpy(signBitmap.pixels, picture.pixels + static_cast<size_t>(top) * picture.width,
                static_cast<size_t>(picture.width) * box.height * sizeof(uint32_t));
    int left = field.x + box.left;
    HBRUSH rim = CreateSolidBrush(ColourOf(controls::signRim));
    HBRUSH ground = CreateSolidBrush(ColourOf(controls::signGround));
    RECT outer{left, 0, left + box.width, box.height};
    FillRect(signDc, &outer, rim);
    RECT inner{left + box.rim, box.rim, left + box.width - box.rim, box.height - box.rim};
    FillRect(signDc, &inner, ground);
    DeleteObject(rim);
    DeleteObject(ground);
    SetBkMode(signDc, TRANSPARENT);
    SetTextColor(signDc, ColourOf(controls::signInk));
    TextOutW(signDc, field.x + box.textLeft, box.textTop - box.top, text.c_str(),
             static_cast<int>(text.size()));
    realGdiFlush();
    PutRows(windowDc, top, signBitmap.pixels, picture.width, box.height);
    realSelectObject(signDc, before);
}

bool Overlaps(const Band& a, const Band& b) {
    return a.first < b.end && b.first < a.end;
}

bool FieldAtOneToOne() {
    return field.x == 0 && field.y == 0 && field.width == standin::framebufferWidth &&
           field.height == standin::framebufferHeight;
}

// ---- Thin styled pens ---------------------------------------------------------------------

// A pen CreatePen made one unit wide in a dotted or dashed style is one device pixel wide only
// while the mapping is the identity: scaled, GDI widens it to the scaled unit and draws it solid,
// where the stock pens (cosmetic) stay one pixel. The game draws the floor line in its red dotted
// pen after a miss and in the white stock pen otherwise, over the same line: at 1.5x the white
// line would cover one of the red one's two rows and leave the other red for good. Scaled, such a
// pen is selected as its cosmetic twin, one pixel wide and dotted as at 1x.
HPEN twinOf = nullptr; // the game's pen the twin stands for
HPEN twin = nullptr;

bool IsThinStyledPen(HGDIOBJ object, LOGPEN* pen) {
    if (GetObjectType(object) != OBJ_PEN || GetObjectA(object, sizeof *pen, pen) != sizeof *pen) {
        return false;
    }
    UINT style = pen->lopnStyle & PS_STYLE_MASK;
    bool styled =
        style == PS_DASH || style == PS_DOT || style == PS_DASHDOT || style == PS_DASHDOTDOT;
    return styled && pen->lopnWidth.x <= 1;
}

HGDIOBJ TwinOf(HGDIOBJ object) {
    auto pen = static_cast<HPEN>(object);
    if (pen == twinOf && twin != nullptr) {
        return twin;
    }
    LOGPEN logical{};
    if (!IsThinStyledPen(object, &logical)) {
        return object;
    }
    LOGBRUSH brush{BS_SOLID, logical.lopnColor, 0};
    HPEN made =
        ExtCreatePen(PS_COSMETIC | (logical.lopnStyle & PS_STYLE_MASK), 1, &brush, 0, nullptr);
    if (made == nullptr) {
        return object;
    }
    if (twin != nullptr) {
        DeleteObject(twin); // never selected here: only one twin is in use at a time
    }
    twinOf = pen;
    twin = made;
    return twin;
}

void SetMapping() {
    if (FieldAtOneToOne()) {
        // The origins count in MM_TEXT too.
        SetMapMode(pictureDc, MM_TEXT);
        SetViewportOrgEx(pictureDc, 0, 0, nullptr);
        SetWindowOrgEx(pictureDc, 0, 0, nullptr);
        SelectClipRgn(pictureDc, nullptr);
        return;
    }
    SetMapMode(pictureDc, MM_ANISOTROPIC);
    SetWindowExtEx(pictureDc, standin::framebufferWidth, standin::framebufferHeight, nullptr);
    SetViewportExtEx(pictureDc, field.width, field.height, nullptr);
    SetViewportOrgEx(pictureDc, field.x, field.y, nullptr);
    // The clip region is in device pixels: the bars stay black whatever the game draws.
    HRGN inside = CreateRectRgn(field.x, field.y, field.x + field.width, field.y + field.height);
    SelectClipRgn(pictureDc, inside);
    DeleteObject(inside);
}

} // namespace

namespace winhost {

void SizeSurface(int clientWidth, int clientHeight) {
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    if (pictureDc == nullptr) {
        pictureDc = CreateCompatibleDC(nullptr);
    }
    if (picture.handle != nullptr && picture.width == clientWidth &&
        picture.height == clientHeight) {
        return;
    }
    Bitmap sized = MakeBitmap(clientWidth, clientHeight);
    if (sized.handle == nullptr) {
        return; // the picture stays at its size: better than none
    }
    standin::Placement placed = standin::FieldPlacement(clientWidth, clientHeight);
    if (picture.handle != nullptr) {
        // The new picture starts as the old field at the new size, seen until the game draws
        // again (at once, or when it goes on from standing still).
        realGdiFlush();
        HDC scratch = CreateCompatibleDC(nullptr);
        HGDIOBJ before = realSelectObject(scratch, sized.handle);
        SetStretchBltMode(scratch, HALFTONE);
        BITMAPINFO info = TopDownInfo(picture.width, field.height);
        StretchDIBits(scratch, placed.x, placed.y, placed.width, placed.height, field.x, 0,
                      field.width, field.height,
                      picture.pixels + static_cast<size_t>(field.y) * picture.width, &info,
                      DIB_RGB_COLORS, SRCCOPY);
        realSelectObject(scratch, before);
        DeleteDC(scratch);
    }
    HGDIOBJ displaced = realSelectObject(pictureDc, sized.handle);
    if (firstBitmap == nullptr) {
        firstBitmap = displaced;
    } else {
        DeleteObject(picture.handle);
    }
    picture = sized;
    field = placed;
    SetMapping();
    shown.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    showAgain = true;
}

void CloseSurface() {
    // The game's context stays until the process ends: its clean-up still selects into it.
    windowDc = nullptr;
    shownSign = ShownSign{};
}

void ShowAgain() {
    showAgain = true;
}

bool PresentedSinceAsked() {
    bool answer = presented;
    presented = false;
    return answer;
}

void Present() {
    presented = true;
    HWND window = GameWindow();
    if (window == nullptr || picture.handle == nullptr || WindowOutOfSight()) {
        return;
    }
    if (windowDc == nullptr) {
        windowDc = realGetDC(window);
        if (windowDc == nullptr) {
            return;
        }
    }
    // The picture's pixels are read: whatever GDI holds back is drawn first.
    realGdiFlush();
    bands.clear();
    size_t rowBytes = static_cast<size_t>(picture.width) * sizeof(uint32_t);
    bool whole = showAgain;
    showAgain = false;
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.pixels + static_cast<size_t>(y) * picture.width;
        uint32_t* put = shown.data() + static_cast<size_t>(y) * picture.width;
        if (whole || std::memcmp(row, put, rowBytes) != 0) {
            std::memcpy(put, row, rowBytes);
            AddBand(y, y + 1);
        }
    }
    // The sign wanted now, and where a sign shown before leaves rows of the picture to put back.
    std::u32string_view wanted = controls::WantedSign();
    bool sameSign = wanted == shownSign.text && shownSign.pictureWidth == field.width &&
                    shownSign.pictureHeight == field.height;
    if (!sameSign && !shownSign.text.empty()) {
        Band gone = shownSign.band;
        shownSign = ShownSign{};
        bands.push_back(gone);
        std::sort(bands.begin(), bands.end(),
                  [](const Band& a, const Band& b) { return a.first < b.first; });
    }
    for (const Band& band : bands) {
        PutRows(windowDc, band.first,
                picture.pixels + static_cast<size_t>(band.first) * picture.width, picture.width,
                band.end - band.first);
    }
    if (!wanted.empty()) {
        std::wstring text = WideOf(wanted);
        controls::SignBox box = LayOutSign(text);
        Band band{field.y + box.top, field.y + box.top + box.height};
        bool redraw = !sameSign || whole;
        for (const Band& put : bands) {
            redraw = redraw || Overlaps(put, band);
        }
        if (redraw) {
            shownSign.text = wanted;
            shownSign.pictureWidth = field.width;
            shownSign.pictureHeight = field.height;
            shownSign.band = band;
            PutSign(text, box);
        }
    }
    realGdiFlush();
}

void EraseIntoPicture(HDC eraseDc) {
    // Standing still, the picture is what the window shows with the sign: only the game erases
    // it, as its frames go on.
    if (pictureDc == nullptr || controls::StandingStill()) {
        return;
    }
    // The erase's context is clipped to the part of the client to paint: that part of the field,
    // in the game's coordinates, with a pixel more each way against rounding.
    RECT clip{};
    if (GetClipBox(eraseDc, &clip) == ERROR) {
        return;
    }
    POINT corners[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
    DPtoLP(pictureDc, corners, 2);
    RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (field.width != standin::framebufferWidth) {
        InflateRect(&area, 1, 1);
    }
    auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(GameWindow(), GCLP_HBRBACKGROUND));
    FillRect(pictureDc, &area,
             brush != nullptr ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    erasedInFrame = true;
}

void NoteFrameBegins() {
    erasedInFrame = false;
}

HDC PictureDc() {
    return pictureDc;
}

} // namespace winhost

namespace {

// GetDC: the game's window's context is the picture's.
HDC WINAPI HostGetDC(HWND hwnd) {
    if (hwnd == nullptr || hwnd != winhost::GameWindow()) {
        return realGetDC(hwnd);
    }
    winhost::NoteOtherCall();
    return pictureDc;
}

int WINAPI HostReleaseDC(HWND hwnd, HDC dc) {
    if (dc != nullptr && dc == pictureDc) {
        winhost::NoteOtherCall();
        return 1;
    }
    return realReleaseDC(hwnd, dc);
}

// SelectObject: into the picture at a scale other than 1, a thin styled pen goes in as its
// cosmetic twin (TwinOf); the game gets its own objects back, never the twin.
HGDIOBJ WINAPI HostSelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || dc != pictureDc) {
        return realSelectObject(dc, object);
    }
    winhost::NoteOtherCall();
    HGDIOBJ selected = object;
    if (!FieldAtOneToOne() && object != nullptr && GetObjectType(object) == OBJ_PEN) {
        selected = TwinOf(object);
    }
    HGDIOBJ displaced = realSelectObject(dc, selected);
    return displaced == twin && twin != nullptr ? twinOf : displaced;
}

// BeginPaint validates the window as always; its erase goes into the picture, not the window,
// which the next present covers whole.
HDC WINAPI HostBeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (hwnd == nullptr || hwnd != winhost::GameWindow()) {
        return realBeginPaint(hwnd, paint);
    }
    winhost::NoteOtherCall();
    realBeginPaint(hwnd, paint);
    showAgain = true;
    // Its erase, wherever the system sent it in this frame, is the paint's for the recording.
    record::PaintErases(erasedInFrame);
    return pictureDc;
}

BOOL WINAPI HostEndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (hwnd != nullptr && hwnd == winhost::GameWindow()) {
        winhost::NoteOtherCall();
    }
    return realEndPaint(hwnd, paint);
}

// GdiFlush: the end screens flush before they sleep, and their picture goes to the window then.
BOOL WINAPI HostGdiFlush() {
    if (winhost::GameWindow() != nullptr) {
        winhost::NoteOtherCall();
        winhost::Present();
    }
    return realGdiFlush();
}

} // namespace

decltype(&::GetDC) const hostedGetDC = &HostGetDC;
decltype(&::ReleaseDC) const hostedReleaseDC = &HostReleaseDC;
decltype(&::BeginPaint) const hostedBeginPaint = &HostBeginPaint;
decltype(&::EndPaint) const hostedEndPaint = &HostEndPaint;
decltype(&::GdiFlush) const hostedGdiFlush = &HostGdiFlush;
decltype(&::SelectObject) const hostedSelectObject = &HostSelectObject;
