// A Win32 console tool for the Wine tests: finds the game window by class and caption and prints
// what the window system knows of it, so a test can check it from outside the game.
//
//   window_probe.exe CLASS CAPTION   prints "class C caption C style 0xS rect L T R B visible V
//                                    acp N" and exits 0; exits 1 when no such window exists.
//   window_probe.exe --faces         prints "acp N" and, one a line, "FACE -> USED" for the
//                                    game's two faces: the face the game's own font lookup
//                                    (linked in) makes them, as the font mapper then realises it.
//   window_probe.exe --manifest EXE      prints the application manifest among EXE's resources.
//   window_probe.exe --version-info EXE  prints "FileVersion V" and "ProductName P" from EXE's
//                                        version information.
// N is the ANSI code page, the one TextOutA would read the game's GBK bytes in.
#include "platform/windows_api.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Face names and the faces realised for them, in UTF-8 for the test's comparisons.
void PrintUtf8(const WCHAR* text) {
    char utf8[4 * LF_FACESIZE] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::fputs(utf8, stdout);
}

int PrintFaces() {
    std::printf("acp %u\n", GetACP());
    const char* faces[] = {"\xBF\xAC\xCA\xE9", "\xC1\xA5\xCA\xE9"};
    HDC screen = GetDC(nullptr);
    for (const char* face : faces) {
        HFONT font = CreateGbkFont(15, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                                   CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
        HGDIOBJ old = SelectObject(screen, font);
        WCHAR asked[LF_FACESIZE] = L"";
        WCHAR used[LF_FACESIZE] = L"";
        MultiByteToWideChar(936, 0, face, -1, asked, LF_FACESIZE);
        GetTextFaceW(screen, LF_FACESIZE, used);
        SelectObject(screen, old);
        DeleteObject(font);
        PrintUtf8(asked);
        std::fputs(" -> ", stdout);
        PrintUtf8(used);
        std::fputs("\n", stdout);
    }
    ReleaseDC(nullptr, screen);
    return 0;
}

// The manifest Windows reads as the program starts: resource 1 of type RT_MANIFEST.
int PrintManifest(const char* exe) {
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found =
        module != nullptr ? FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST) : nullptr;
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    if (loaded == nullptr) {
        std::printf("no manifest in %s\n", exe);
        return 1;
    }
    std::fwrite(LockResource(loaded), 1, SizeofResource(module, found), stdout);
    return 0;
}

// What Explorer's Details tab shows, from the first language of the version information.
int PrintVersionInfo(const char* exe) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(exe, &ignored);
    static char data[16384];
    if (size == 0 || size > sizeof data || !GetFileVersionInfoA(exe, 0, size, data)) {
        std::printf("no version information in %s\n", exe);
        return 1;
    }
    WORD* languages = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data, "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&languages),
                        &length) ||
        length < 4) {
        std::printf("no translation in %s\n", exe);
        return 1;
    }
    for (const char* name : {"FileVersion", "ProductName"}) {
        char path[96];
        std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", languages[0],
                      languages[1], name);
        char* value = nullptr;
        UINT valueLength = 0;
        if (VerQueryValueA(data, path, reinterpret_cast<void**>(&value), &valueLength)) {
            std::printf("%s %s\n", name, value);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--faces") == 0) {
        return PrintFaces();
    }
    if (argc == 3 && std::strcmp(argv[1], "--manifest") == 0) {
        return PrintManifest(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--version-info") == 0) {
        return PrintVersionInfo(argv[2]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_probe CLASS CAPTION | --faces | --manifest EXE | "
                             "--version-info EXE\n");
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
