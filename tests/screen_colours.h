// The colours the game's screens draw, as snapshots and pictures hold them (0xRRGGBB), for the
// tests that look for the screens' elements in a picture.
#pragma once

#include <cstdint>

namespace screen_colours {

constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t grey = 0x969696;
constexpr uint32_t paddleBlue = 0x9696FF;
constexpr uint32_t promptGreen = 0x64FF64;
constexpr uint32_t hintGrey = 0x1E1E1E;
constexpr uint32_t firstBrick = 0xFFCDFF; // 255, 205, 255
constexpr uint32_t lastBrick = 0x19CD19;  // 25, 205, 25

} // namespace screen_colours
