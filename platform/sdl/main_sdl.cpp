// Entry point of vod on Linux: runs the game's WinMain on the SDL2 host.
#include "platform/host.h"

// Who calls it: the C runtime. SDL.h is not included here, so SDL's own main stays out of it.
int main() {
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
}
