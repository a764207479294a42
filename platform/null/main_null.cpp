// Entry point of vod-null: runs the game's WinMain on the null host and exits with its status.
#include "platform/host.h"

// Who calls it: the C runtime.
int main() {
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    HostCloseSound();
    return status;
}
