// Draws vod's icon (the character for "ball") and its two cursor images, and writes them as .ico
// and .cur files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon_and_cursor {

constexpr int imageSize = 32;

// A 32 x 32 paletted picture, top-down, with the pixels the AND mask leaves transparent.
struct Picture {
    int bitsPerPixel = 4;          // 4 or 8
    std::vector<uint32_t> palette; // 0x00RRGGBB, 2^bitsPerPixel entries
    std::vector<uint8_t> pixels;   // palette indices
    std::vector<bool> transparent; // AND mask bits
    int hotX = 0;
    int hotY = 0;
};

// The drawing functions and EncodeIconFile are called by vod_make_resources.

// The character 球 in black on a transparent ground, rendered from a Chinese font found through
// fontconfig. False, with the reason, when no such font is installed.
bool DrawBallIcon(Picture* out, std::string* why);
// A green cross-hair with tick marks, 16 colours, hot spot in its centre.
Picture DrawCrossHair();
// A shaded green ring around a dark oval, 256 colours, hot spot at the top-left corner.
Picture DrawRing();

// The bytes of an .ico (cursor false) or .cur file holding the pictures in order.
std::vector<uint8_t> EncodeIconFile(const std::vector<Picture>& pictures, bool cursor);

} // namespace icon_and_cursor
