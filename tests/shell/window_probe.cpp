// A Win32 console tool for the Wine tests: finds the game window by class and caption and prints
// what the window system knows of it, so a test can check it from outside the game.
//
//   window_probe.exe CLASS CAPTION   prints "class C caption C style 0xS rect L T R B visible V
//                                    acp N" and exits 0; exits 1 when no such window exists.
// N is the ANSI code page, the one TextOutA would read the game's GBK bytes in.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_probe CLASS CAPTION\n");
        return 2;
    }
    HWND window = FindWindowA(argv[1], argv[2]);
    if (window == nullptr) {
        std::printf("no window of class %s with caption %s\n", argv[1], argv[2]);
        return 1;
    }
    char className[64] = "";
    char caption[64] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    RECT rect{};
    GetWindowRect(window, &rect);
    DWORD style = GetClassLongA(window, GCL_STYLE);
    std::printf("class %s caption %s style 0x%lX rect %ld %ld %ld %ld visible %d acp %u\n",
                className, caption, static_cast<unsigned long>(style), rect.left, rect.top,
                rect.right, rect.bottom, IsWindowVisible(window) ? 1 : 0, GetACP());
    return 0;
}
