// GBK text and face names on Windows, by way of UTF-16: the "A" calls would read the bytes in
// whatever ANSI code page the system happens to use.
#include "platform/windows_api.h"

#include "platform/fonts/font_faces.h"

#include <cwchar>

namespace {

constexpr UINT gbkCodePage = 936;

// The longest text the screens draw is textBuffer's 127 bytes; no text has more characters
// than bytes.
constexpr int wideTextCapacity = 256;

// What each face asked for became. Plain zero-initialised data on purpose: the persistent small
// font is created during static initialisation, perhaps before any initialiser of this file has
// run (the face list is constant data, ready before any). The title makes its glyph font every
// frame, so the lookup is done once per face.
struct FaceMapping {
    WCHAR asked[LF_FACESIZE];
    WCHAR used[LF_FACESIZE]; // empty: neither the face nor a stand-in is installed
};
FaceMapping faceMappings[4];
int faceMappingCount;

int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

// The face list's UTF-8 names as the wide ones the font calls take; false if one is too long.
bool ToWide(const char* utf8, WCHAR (&wide)[LF_FACESIZE]) {
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, LF_FACESIZE) != 0;
}

bool FaceInstalled(HDC screen, const char* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (!ToWide(face, wanted.lfFaceName)) {
        return false;
    }
    bool installed = false;
    EnumFontFamiliesExW(screen, &wanted, NoteFaceFound, reinterpret_cast<LPARAM>(&installed), 0);
    return installed;
}

// The face to create for the one asked for, in its place: itself when installed, else its
// first installed stand-in (platform/fonts/font_faces.h). False, with the face left as it is,
// when there is neither.
bool UseInstalledFace(WCHAR (&face)[LF_FACESIZE]) {
    for (int i = 0; i < faceMappingCount; ++i) {
        if (wcscmp(faceMappings[i].asked, face) == 0) {
            if (faceMappings[i].used[0] == 0) {
                return false;
            }
            wcscpy(face, faceMappings[i].used);
            return true;
        }
    }
    char utf8Face[LF_FACESIZE * 3];
    if (WideCharToMultiByte(CP_UTF8, 0, face, -1, utf8Face, sizeof utf8Face, nullptr, nullptr) ==
        0) {
        return false;
    }
    // A screen DC can be had before WinMain, so this also works for the static small font.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return false;
    }
    const char* used = font_faces::FaceToUse(
        utf8Face, [screen](const char* family) { return FaceInstalled(screen, family); });
    ReleaseDC(nullptr, screen);
    WCHAR wideUsed[LF_FACESIZE] = {};
    if (used != nullptr && !ToWide(used, wideUsed)) {
        wideUsed[0] = 0;
    }
    if (faceMappingCount < static_cast<int>(sizeof faceMappings / sizeof faceMappings[0])) {
        FaceMapping& mapping = faceMappings[faceMappingCount++];
        wcscpy(mapping.asked, face);
        wcscpy(mapping.used, wideUsed);
    }
    if (wideUsed[0] == 0) {
        return false;
    }
    wcscpy(face, wideUsed);
    return true;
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
    // Few systems have these faces: a stand-in takes the face's place. Without any, asking for
    // the Chinese character set makes the font mapper pick a font that can draw the texts
    // instead of one that shows boxes.
    if (charSet == DEFAULT_CHARSET && !UseInstalledFace(wideFace)) {
        charSet = GB2312_CHARSET;
    }
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                       charSet, outPrecision, clipPrecision, quality, pitchAndFamily, wideFace);
}
