// The fixture every screens test starts from: a fresh window and surface on the headless host,
// the persistent objects made anew, the field laid out, and a private call trace.
#pragma once

#include "field_layout.h"
#include "core/game_state.h"
#include "platform/declarations/win32_standin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Pixel colours as the framebuffer holds them (0x00RRGGBB).
constexpr uint32_t pixelBlack = 0x000000;
constexpr uint32_t pixelWhite = 0xFFFFFF;
constexpr uint32_t pixelRed = 0xFF0000;
constexpr uint32_t pixelGreen = 0x00FF00;
constexpr uint32_t pixelGrey = 0x969696;
constexpr uint32_t pixelPaddleBlue = 0x9696FF;
constexpr uint32_t pixelPromptGreen = 0x64FF64;
constexpr uint32_t pixelHintGrey = 0x1E1E1E;

// Objects the program keeps for the whole run: two brushes, the dotted pen and the small font.
constexpr int persistentObjectCount = 4;

class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The calls traced since the last TakeTrace (or SetUp), without their time stamps.
    std::vector<std::string> TakeTrace();

    static uint32_t Pixel(int x, int y);
    // How many pixels of the box [left, right) x [top, bottom) have this colour.
    static int CountPixels(int left, int top, int right, int bottom, uint32_t colour);
    // How many pixels of the box show text of this colour on this background: the text's own
    // colour or, at anti-aliased edges, a mix of the two. Pixels of the background don't count.
    static int CountTextPixels(int left, int top, int right, int bottom, uint32_t text,
                               uint32_t background);
    // The title and play loops take a message between frames; without some call in between,
    // the headless clock would take the next frame's first tick read for part of a busy-wait.
    static void TakeOneMessage();
    // Writes the framebuffer into the test's snapshot folder; returns the file's path.
    static std::string Snapshot(const std::string& name);

  private:
    FILE* trace_ = nullptr;
};

// Trace helpers: the lines that start with a call's name, and the index of the first line at or
// after from that starts with prefix (lines.size() when there is none).
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& call);
size_t Find(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0);
