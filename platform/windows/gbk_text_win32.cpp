// GBK text and face names on Windows, by way of UTF-16: the "A" calls would read the bytes in
// whatever ANSI code page the system happens to use.
#include "platform/windows_api.h"

#include <cwchar>

namespace {

constexpr UINT gbkCodePage = 936;

// The longest text the screens draw is textBuffer's 127 bytes; no text has more characters
// than bytes.
constexpr int wideTextCapacity = 256;

// Where a face the program asks for is not installed, what stands in for it, best first (the
// stand-in's font lookup tries the same names in the same order). "楷书" (Kai, the regular brush
// script) takes a Kai face; "隶书" (Li, the clerical script) a clerical face, and failing one a
// Kai face, the nearest brush hand. Then general Chinese faces, a Ming (Song) face before a sans
// whose thin 15-pixel strokes drop out.
const WCHAR kaiFace[] = L"\u6977\u4E66";      // 楷书
const WCHAR clericalFace[] = L"\u96B6\u4E66"; // 隶书
const WCHAR* const kaiFaces[] = {
    L"\u6977\u4F53", // 楷体
    L"KaiTi",
    L"\u6977\u4F53_GB2312", // 楷体_GB2312
    L"KaiTi_GB2312",
    L"\u534E\u6587\u6977\u4F53", // 华文楷体
    L"STKaiti",
    L"AR PL UKai CN",
    L"LXGW WenKai",
    L"\u971E\u9E5C\u6587\u6977", // 霞鹜文楷
    L"AR PL KaitiM GB",
};
const WCHAR* const clericalFaces[] = {
    L"LiSu",
    L"\u534E\u6587\u96B6\u4E66", // 华文隶书
    L"STLiti",
};
const WCHAR* const generalFaces[] = {
    L"Noto Serif CJK SC", L"AR PL UMing CN",      L"Noto Sans CJK SC",
    L"WenQuanYi Zen Hei", L"WenQuanYi Micro Hei",
};

// What each face asked for became. Plain zero-initialised data on purpose: the persistent small
// font is created during static initialisation, perhaps before any initialiser of this file has
// run. The title makes its glyph font every frame, so the lookup is done once per face.
struct FaceMapping {
    WCHAR asked[LF_FACESIZE];
    const WCHAR* used; // null: neither the face nor a stand-in is installed
};
FaceMapping faceMappings[4];
int faceMappingCount;

int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool FaceInstalled(HDC screen, const WCHAR* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool installed = false;
    EnumFontFamiliesExW(screen, &wanted, NoteFaceFound, reinterpret_cast<LPARAM>(&installed), 0);
    return installed;
}

template <size_t N> const WCHAR* FirstInstalled(HDC screen, const WCHAR* const (&faces)[N]) {
    for (const WCHAR* face : faces) {
        if (FaceInstalled(screen, face)) {
            return face;
        }
    }
    return nullptr;
}

// The face to create for the one asked for: itself when installed, else its first installed
// stand-in, else null.
const WCHAR* FaceToUse(const WCHAR* face) {
    for (int i = 0; i < faceMappingCount; ++i) {
        if (wcscmp(faceMappings[i].asked, face) == 0) {
            return faceMappings[i].used;
        }
    }
    // A screen DC can be had before WinMain, so this also works for the static small font.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return nullptr;
    }
    bool clerical = wcscmp(face, clericalFace) == 0;
    bool kai = clerical || wcscmp(face, kaiFace) == 0;
    const WCHAR* used = FaceInstalled(screen, face) ? face : nullptr;
    if (used == nullptr && clerical) {
        used = FirstInstalled(screen, clericalFaces);
    }
    if (used == nullptr && kai) {
        used = FirstInstalled(screen, kaiFaces);
    }
    if (used == nullptr) {
        used = FirstInstalled(screen, generalFaces);
    }
    ReleaseDC(nullptr, screen);
    if (faceMappingCount < static_cast<int>(sizeof faceMappings / sizeof faceMappings[0])) {
        FaceMapping& mapping = faceMappings[faceMappingCount++];
        wcsncpy(mapping.asked, face, LF_FACESIZE - 1);
        // The face itself lives in the caller's buffer: point at the kept copy instead.
        mapping.used = used == face ? mapping.asked : used;
        return mapping.used;
    }
    return used;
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
    if (charSet == DEFAULT_CHARSET) {
        if (const WCHAR* used = FaceToUse(wideFace); used == nullptr) {
            charSet = GB2312_CHARSET;
        } else if (used != wideFace) {
            wcsncpy(wideFace, used, LF_FACESIZE - 1);
            wideFace[LF_FACESIZE - 1] = 0;
        }
    }
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                       charSet, outPrecision, clipPrecision, quality, pitchAndFamily, wideFace);
}
