// PNG files of framebuffer pictures: writing the headless host's snapshots, reading them and
// reference images back for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {

// 0x00RRGGBB pixels, rows top-down, like the stand-in's framebuffer.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Called by headless::WriteSnapshot: an 8-bit RGB PNG of width x height pixels (pitch = width).
// The bytes depend on the pixels only (no time stamp), so equal pictures give equal files.
std::vector<unsigned char> Encode(const uint32_t* pixels, int width, int height);

// Called by tests to read snapshots and reference images. Takes non-interlaced PNGs of any
// colour type and bit depth (alpha is dropped, 16-bit channels keep their high byte). On a
// damaged or unsupported file returns false with the reason in error.
bool Decode(const unsigned char* bytes, size_t size, Image* image, std::string* error);
bool ReadFile(const std::string& path, Image* image, std::string* error);

} // namespace png
