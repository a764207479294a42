// GBK text and face names on the stand-in, whose "A" calls take GBK as they are.
#include "platform/windows_api.h"

BOOL DrawGbkText(HDC dc, int x, int y, const char* text, int byteCount) {
    return TextOutA(dc, x, y, text, byteCount);
}

HFONT CreateGbkFont(int height, int width, int escapement, int orientation, int weight,
                    DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                    DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                    const char* face) {
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                       charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
