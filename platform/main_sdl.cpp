// Entry point of vod on Linux: starts SDL's clock and runs the game's WinMain.
#include "platform/standin.h"

int main() {
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
}
