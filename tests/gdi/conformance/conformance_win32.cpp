// Draws the GDI cases with the platform's own GDI into a 32-bit top-down DIB section and writes
// each case's raw pixels, one 800 x 600 picture after another, for the stand-in to be compared.
//   conformance.exe --register KAI_FAMILY LI_FAMILY   face replacements for vod's GBK faces
//   conformance.exe OUTPUT                            draws every case into OUTPUT
#include "tests/gdi/conformance/gdi_cases.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Maps vod's face names to installed families, the way a user would configure the font
// mapper; read by the GDI when a process starts, so the drawing run comes after.
int RegisterReplacements(const char* kaiFamily, const char* liFamily) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        fprintf(stderr, "cannot open the font replacements key\n");
        return 1;
    }
    const char* faces[2] = {"\xBF\xAC\xCA\xE9", "\xC1\xA5\xCA\xE9"};
    const char* families[2] = {kaiFamily, liFamily};
    for (int i = 0; i < 2; ++i) {
        wchar_t face[32] = {};
        wchar_t family[64] = {};
        MultiByteToWideChar(936, 0, faces[i], -1, face, 32);
        MultiByteToWideChar(CP_UTF8, 0, families[i], -1, family, 64);
        RegSetValueExW(key, face, 0, REG_SZ, reinterpret_cast<const BYTE*>(family),
                       static_cast<DWORD>((wcslen(family) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return 0;
}

void ReportFont(HDC dc, int index) {
    wchar_t face[64] = {};
    GetTextFaceW(dc, 64, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    char faceUtf8[128] = {};
    WideCharToMultiByte(CP_UTF8, 0, face, -1, faceUtf8, sizeof faceUtf8, nullptr, nullptr);
    printf("font for \"%s\": face \"%s\", height %ld, ascent %ld, descent %ld\n",
           conformance::CaseAt(index).name, faceUtf8, metrics.tmHeight, metrics.tmAscent,
           metrics.tmDescent);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--register") == 0) {
        return RegisterReplacements(argv[2], argv[3]);
    }
    if (argc != 2) {
        fprintf(stderr, "usage: conformance.exe OUTPUT | --register KAI_FAMILY LI_FAMILY\n");
        return 2;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = conformance::pictureWidth;
    info.bmiHeader.biHeight = -conformance::pictureHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr || bits == nullptr) {
        fprintf(stderr, "cannot create the DIB section\n");
        return 1;
    }
    SelectObject(dc, bitmap);
    FILE* out = fopen(argv[1], "wb");
    if (out == nullptr) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    conformance::textProbe = ReportFont;
    auto* pixels = static_cast<uint32_t*>(bits);
    const int count = conformance::pictureWidth * conformance::pictureHeight;
    // A DIB pixel is 0x00RRGGBB, COLORREF is 0x00BBGGRR.
    const COLORREF c = conformance::canvasColour;
    const uint32_t canvas = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    for (int index = 0; index < conformance::CaseCount(); ++index) {
        for (int i = 0; i < count; ++i) {
            pixels[i] = canvas;
        }
        conformance::DrawCase(dc, index);
        GdiFlush();
        fwrite(pixels, sizeof(uint32_t), count, out);
    }
    fclose(out);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return 0;
}
