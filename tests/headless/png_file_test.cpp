// PNG files: what the writer is given comes back from the reader pixel for pixel, in both of the
// writer's channel layouts; damaged files are refused with a reason; snapshots of the framebuffer.
#include "platform/headless/png_file.h"
#include "tests/test_window.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hosttest {
namespace {

std::vector<uint32_t> Pattern(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Flat runs as the game draws them, broken by noise that every channel sees.
        state = state * 1103515245u + 12345u;
        pixels[i] = (i / 37) % 3 == 0 ? 0x00FF9696u : (state >> 8) & 0xFFFFFFu;
    }
    return pixels;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class PngFileTest : public ::testing::Test {
  protected:
    void SetUp() override { directory = MakeTempDirectory(); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Writes the pixels to NAME.png; returns its path.
    std::string Write(const char* name, const std::vector<uint32_t>& pixels, int width, int height,
                      int pitch, png::Channels channels) {
        std::string path = (directory / (std::string(name) + ".png")).string();
        FILE* file = fopen(path.c_str(), "wb");
        std::string error;
        EXPECT_TRUE(png::Write(file, pixels.data(), width, height, pitch, channels, &error))
            << error;
        EXPECT_EQ(fclose(file), 0);
        return path;
    }

    std::filesystem::path directory;
};

TEST_F(PngFileTest, PicturesComeBackPixelForPixel) {
    // The picture may be part of wider rows (the pitch): only its own pixels are written.
    for (auto [width, height, pitch] : {std::tuple{800, 600, 800}, {1, 1, 1}, {3, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height << " in rows of " << pitch);
        std::vector<uint32_t> rows = Pattern(pitch, height);
        std::string path = Write("rgb", rows, width, height, pitch, png::Channels::Rgb);
        png::Image image;
        std::string error;
        ASSERT_TRUE(png::ReadFile(path, &image, &error)) << error;
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(image.pixels[y * width + x], rows[y * pitch + x]) << x << ", " << y;
            }
        }
        std::string again = Write("again", rows, width, height, pitch, png::Channels::Rgb);
        EXPECT_EQ(ReadBytes(path), ReadBytes(again)) << "the bytes depend on the pixels only";
    }
}

// With alpha the colour channels keep their places and the alpha is the top byte: the reader
// lays the picture over black.
TEST_F(PngFileTest, AlphaIsTheTopByte) {
    const std::vector<uint32_t> argb = {0xFFC86432, 0x00C86432, 0xFF0000FF, 0x7F00FF00};
    std::string path = Write("rgba", argb, 2, 2, 2, png::Channels::Rgba);
    png::Image image;
    std::string error;
    ASSERT_TRUE(png::ReadFile(path, &image, &error)) << error;
    ASSERT_EQ(image.pixels.size(), 4u);
    EXPECT_EQ(image.pixels[0], 0xC86432u);
    EXPECT_EQ(image.pixels[1], 0u);
    EXPECT_EQ(image.pixels[2], 0x0000FFu);
    EXPECT_GT(image.pixels[3], 0u);
    EXPECT_LT(image.pixels[3], 0x00FF00u) << "half covered: darker than the colour";
    EXPECT_EQ(image.pixels[3] & 0xFF00FFu, 0u);
}

TEST_F(PngFileTest, DamagedFilesAreRefusedWithAReason) {
    std::string good = ReadBytes(Write("good", Pattern(20, 10), 20, 10, 20, png::Channels::Rgb));
    struct Damaged {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40; // in the image data, which its CRC covers
    const Damaged cases[] = {
        {"empty", ""},
        {"not a PNG", "P6\n20 10\n255\n"},
        {"signature only", good.substr(0, 8)},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the image data", good.substr(0, good.size() / 2)},
        {"a byte changed", flipped},
    };
    for (const Damaged& one : cases) {
        std::filesystem::path path = directory / "damaged.png";
        std::ofstream(path, std::ios::binary) << one.bytes;
        png::Image image;
        std::string error;
        EXPECT_FALSE(png::ReadFile(path.string(), &image, &error)) << one.what;
        EXPECT_FALSE(error.empty()) << one.what;
    }
    png::Image image;
    std::string error;
    EXPECT_FALSE(png::ReadFile((directory / "missing.png").string(), &image, &error));
    EXPECT_FALSE(error.empty());
}

using SnapshotTest = HostTest;

TEST_F(SnapshotTest, WritesTheFramebufferAsRgbPng) {
    uint32_t* pixels = standin::Framebuffer();
    std::vector<uint32_t> pattern = Pattern(standin::framebufferWidth, standin::framebufferHeight);
    std::memcpy(pixels, pattern.data(), pattern.size() * sizeof(uint32_t));
    std::filesystem::path directory = MakeTempDirectory();
    std::string path = (directory / "frame.png").string();
    ASSERT_TRUE(headless::WriteSnapshot(path));
    png::Image image;
    std::string error;
    ASSERT_TRUE(png::ReadFile(path, &image, &error)) << error;
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 600);
    EXPECT_EQ(image.pixels, pattern);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1)
        << "nothing is left beside the snapshot";
    std::filesystem::remove_all(directory);
    EXPECT_FALSE(headless::WriteSnapshot((directory / "gone" / "frame.png").string()));
    EXPECT_FALSE(png::ReadFile(path, &image, &error));
}

} // namespace
} // namespace hosttest
