// PNG files of pictures, through libpng: the headless host's snapshots, the menu icons of the
// Linux packages, and what tests read back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace png {

// 0x00RRGGBB pixels, rows top-down, like the stand-in's framebuffer.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

enum class Channels {
    Rgb,  // 0x00RRGGBB pixels, an 8-bit RGB file
    Rgba, // 0xAARRGGBB pixels, an 8-bit RGBA file with straight (not premultiplied) alpha
};

// Called by the headless host for its snapshots and by the icon tool: writes width x height
// pixels, rows pitch pixels apart, to file as a PNG. The bytes depend on the pixels only (no time
// stamp), so equal pictures give equal files. False with the reason in error when libpng fails;
// a failed write of file is for its owner to find out.
bool Write(FILE* file, const uint32_t* pixels, int width, int height, int pitch, Channels channels,
           std::string* error);

// Called by tests to read snapshots back. Takes a PNG of any kind; alpha, if any, is laid over
// black. On a damaged or unreadable file returns false with the reason in error.
bool ReadFile(const std::string& path, Image* image, std::string* error);

} // namespace png
