// The text and font calls every screen goes through: GBK bytes and GBK face names whatever the
// system's code page. Implemented by platform/win32 on Windows and by the stand-in elsewhere.
#pragma once

// Included by platform/windows_api.h, after the platform's own declarations.

// Called by the screens for every text: count GBK bytes (a Chinese character is 2) drawn with
// the current font and colours, each cell filled with the background colour first.
BOOL DrawGbkText(HDC dc, int x, int y, const char* text, int byteCount);

// Called by CreateGameFont for every font, also during static initialisation: CreateFontA's
// parameters, with the face name in GBK whatever the system's code page.
HFONT CreateGbkFont(int height, int width, int escapement, int orientation, int weight,
                    DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                    DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                    const char* face);
