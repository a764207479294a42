// What the software GDI tests share: a fresh surface for every test and pixel reads.
#pragma once

#include "platform/test_hooks.h"
#include "platform/headless/host_headless.h"
#include "platform/standin.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

class GdiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::SetTick(0); // trace lines carry the time
        standin::ResetGdi();
        dc = standin::WindowDC();
    }
    void TearDown() override { standin::ResetGdi(); }

    static uint32_t Pixel(int x, int y) {
        return standin::Framebuffer()[y * standin::framebufferWidth + x];
    }
    static void FillFramebuffer(uint32_t pixel) {
        std::fill_n(standin::Framebuffer(), standin::framebufferWidth * standin::framebufferHeight,
                    pixel);
    }
    // The pixels of a w x h area as one string a row per line, one letter per pixel.
    static std::string Picture(int left, int top, int w, int h) {
        std::string out;
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                out += Letter(Pixel(x, y));
            }
            out += '\n';
        }
        return out;
    }

    HDC dc = nullptr;

  private:
    // '.' canvas grey, 'B' black, 'W' white, 'R' red, 'g' grey 0x969696, '?' anything else.
    static char Letter(uint32_t pixel) {
        switch (pixel) {
        case 0x404040:
            return '.';
        case 0x000000:
            return 'B';
        case 0xFFFFFF:
            return 'W';
        case 0xFF0000:
            return 'R';
        case 0x969696:
            return 'g';
        default:
            return '?';
        }
    }
};

constexpr uint32_t canvasPixel = 0x404040;
