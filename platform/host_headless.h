// The headless host's controls for tests and vod-headless: its virtual clock and its devices.
#pragma once

#include "platform/win32_standin.h"

namespace headless {

// Tests: a fresh virtual clock at the given tick count.
void SetTick(DWORD tick);

} // namespace headless
