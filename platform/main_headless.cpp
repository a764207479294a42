// Entry point of vod-headless: the whole game on the headless host (placeholder).
#include "platform/standin.h"

int main() {
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
}
