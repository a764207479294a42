// The one platform header game code includes: the real Win32 API on Windows, vod's stand-in
// elsewhere, and on both the GBK text calls the screens draw with.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>
#else
#include "platform/declarations/win32_standin.h"
#endif

#include "platform/gbk_text.h"
