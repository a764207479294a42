// GBK text and face names on Windows, by way of UTF-16: the "A" calls would read the bytes in
// whatever ANSI code page the system happens to use.
#include "platform/windows_api.h"

#include <cwchar>

namespace {

constexpr UINT gbkCodePage = 936;

// The longest text the screens draw is textBuffer's 127 bytes; no text has more characters
// than bytes.
constexpr int wideTextCapacity = 256;

// Faces already looked up. Plain zero-initialised data on purpose: the persistent small font is
// created during static initialisation, perhaps before any initialiser of this file has run.
struct FaceLookup {
    WCHAR face[LF_FACESIZE];
    bool installed;
};
FaceLookup faceLookups[8];
int faceLookupCount;

int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool FaceInstalled(const WCHAR* face) {
    for (int i = 0; i < faceLookupCount; ++i) {
        if (wcscmp(faceLookups[i].face, face) == 0) {
            return faceLookups[i].installed;
        }
    }
    // A screen DC can be had before WinMain, so this also works for the static small font.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return false;
    }
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool installed = false;
    EnumFontFamiliesExW(screen, &wanted, NoteFaceFound, reinterpret_cast<LPARAM>(&installed), 0);
    ReleaseDC(nullptr, screen);
    if (faceLookupCount < static_cast<int>(sizeof faceLookups / sizeof faceLookups[0])) {
        FaceLookup& lookup = faceLookups[faceLookupCount++];
        wcsncpy(lookup.face, face, LF_FACESIZE - 1);
        lookup.installed = installed;
    }
    return installed;
}

} // namespace

BOOL DrawGbkText(HDC dc, int x, int y, const char* text, int byteCount) {
    WCHAR wide[wideTextCapacity];
    int wideCount = 0;
    if (byteCount > 0 && byteCount <= wideTextCapacity) {
        wideCount = MultiByteToWideChar(gbkCodePage, 0, text, byteCount, wide, wideTextCapacity);
    }
    if (wideCount == 0) {
        // No GBK conversion on this system: the bytes as they are beat no text at all.
        return TextOutA(dc, x, y, text, byteCount);
    }
    return TextOutW(dc, x, y, wide, wideCount);
}

HFONT CreateGbkFont(int height, int width, int escapement, int orientation, int weight,
                    DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                    DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                    const char* face) {
    WCHAR wideFace[LF_FACESIZE];
    if (MultiByteToWideChar(gbkCodePage, 0, face, -1, wideFace, LF_FACESIZE) == 0) {
        return CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                           strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                           face);
    }
    // Few systems have these faces. Without one, asking for the Chinese character set makes the
    // font mapper pick a font that can draw the texts instead of one that shows boxes.
    if (charSet == DEFAULT_CHARSET && !FaceInstalled(wideFace)) {
        charSet = GB2312_CHARSET;
    }
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                       charSet, outPrecision, clipPrecision, quality, pitchAndFamily, wideFace);
}
