// The headless host's controls for tests and vod-headless: its virtual clock and its devices.
#pragma once

#include "platform/win32_standin.h"

#include <string>

namespace headless {

// Tests: a fresh virtual clock at the given tick count.
void SetTick(DWORD tick);
// The virtual clock's current milliseconds, without the side effects of GetTickCount.
DWORD Now();
// Writes the 800 x 600 framebuffer as a PNG file. False if the file cannot be written.
bool WriteSnapshot(const std::string& path);

} // namespace headless
