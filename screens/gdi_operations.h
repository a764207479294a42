// The text call every screen draws through: GBK bytes at a top-left position.
#pragma once

#include "platform/windows_api.h"

// Called by the screens for every text: count GBK bytes (a Chinese character is 2) drawn with
// the current font and colours, each cell filled with the background colour first.
BOOL DrawGbkText(HDC dc, int x, int y, const char* text, int byteCount);
