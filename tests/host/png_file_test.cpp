// PNG snapshots: the writer's round trip through the reader, the reader on the other colour
// types and filters that reference images may use, and damaged files.
#include "platform/headless/png_file.h"
#include "test_window.h"

#include <cstring>
#include <filesystem>
#include <zlib.h>

namespace hosttest {
namespace {

// The seed is fixed, so the same size always gives the same pixels and a test can build its
// expected picture again. The top byte of each pixel stays zero, as in the pixels the reader
// returns.
std::vector<uint32_t> Pattern(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Flat runs as the game draws them, broken by noise that every channel sees.
        state = state * 1103515245u + 12345u;
        // Runs are 37 pixels long and every third one is flat: pixels 0 to 36 are flat, 37 to 110
        // are noise, 111 to 147 are flat again. The shift drops the lowest bits, which repeat
        // after very few steps in a generator of this kind.
        pixels[i] = (i / 37) % 3 == 0 ? 0x00FF9696u : (state >> 8) & 0xFFFFFFu;
    }
    return pixels;
}

TEST(PngFileTest, EncodedPicturesDecodeToTheSamePixels) {
    // The first element spells out std::pair so that the list has a type; the bare braces after it
    // convert to that type. The small sizes cover a single pixel, a single column and rows of only
    // a few bytes.
    for (auto [width, height] : {std::pair{800, 600}, {1, 1}, {3, 2}, {1, 5}}) {
        std::vector<uint32_t> pixels = Pattern(width, height);
        std::vector<unsigned char> bytes = png::Encode(pixels.data(), width, height);
        png::Image image;
        std::string error;
        ASSERT_TRUE(png::Decode(bytes.data(), bytes.size(), &image, &error)) << error;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.pixels, pixels) << width << " x " << height;
        EXPECT_EQ(png::Encode(pixels.data(), width, height), bytes); // deterministic
    }
}

// A PNG built here with zlib's own CRC, so that the reader is checked against an independent
// writer: any colour type and depth, the given filter on every row, and any header field.
std::vector<unsigned char> BuildPng(int width, int height, int colourType, int depth,
                                    const std::vector<std::vector<unsigned char>>& rows, int filter,
                                    const std::vector<unsigned char>& palette = {},
                                    bool interlaced = false) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Writes one chunk: length, type, data, CRC, with both numbers high byte first. The length
    // counts the data alone, but the CRC covers the type and the data, so those two are joined in
    // body before it is computed.
    auto chunk = [&out](const char* type, const std::vector<unsigned char>& data) {
        uint32_t length = static_cast<uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<unsigned char>(length >> shift));
        }
        std::vector<unsigned char> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<unsigned char>(crc >> shift));
        }
    };
    std::vector<unsigned char> header;
    for (uint32_t value : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    // The header is 13 bytes: width and height, four bytes each, then depth, colour type,
    // compression method, filter method and interlace flag. Zero is the only compression and
    // filter method that PNG defines.
    header.insert(header.end(),
                  {static_cast<unsigned char>(depth), static_cast<unsigned char>(colourType), 0, 0,
                   static_cast<unsigned char>(interlaced ? 1 : 0)});
    chunk("IHDR", header);
    chunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}); // ancillary: skipped
    // An empty palette writes no PLTE chunk at all, which is how the test of refused files gets a
    // palette image without one.
    if (!palette.empty()) {
        chunk("PLTE", palette);
    }
    // Samples per pixel by colour type: three for RGB, two for grey with alpha, four for RGBA, and
    // one for grey and for palette indexes.
    int bitsPerPixel = depth * (colourType == 2   ? 3
                                : colourType == 4 ? 2
                                : colourType == 6 ? 4
                                                  : 1);
    // Filters look back by whole bytes, one pixel's worth but at least one byte. RGB at depth 16
    // gives 48 / 8 = 6, while grey at depth 1 gives 0 and is raised to 1.
    size_t bpp = std::max(1, bitsPerPixel / 8);
    std::vector<unsigned char> raw;
    // The row above the first counts as all zeros. The size is taken from rows[0], so there must
    // be at least one row and all must be equally long.
    std::vector<unsigned char> previous(rows[0].size(), 0);
    for (const std::vector<unsigned char>& row : rows) {
        raw.push_back(static_cast<unsigned char>(filter));
        for (size_t i = 0; i < row.size(); ++i) {
            int a = i >= bpp ? row[i - bpp] : 0;
            int b = previous[i];
            int c = i >= bpp ? previous[i - bpp] : 0;
            int p = a + b - c;
            // Paeth picks whichever of left, above and upper left is nearest to a + b - c, and
            // ties go to a, then b; a reader that breaks ties differently decodes other bytes.
            // With a = 20, b = 255, c = 0, p is 275 and the distances are 255, 20 and 275, so b is
            // taken.
            int paeth = (std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c))
                            ? a
                        : std::abs(p - b) <= std::abs(p - c) ? b
                                                             : c;
            // Indexed by the filter number, so filter must be 0 to 5. The last entry lets a file
            // with filter 5 be built that is well formed in every other way.
            int predictor[] = {0, a, b, (a + b) / 2, paeth, 0}; // 5: no such filter
            // The difference wraps modulo 256, and the reader's addition undoes that: 20 - 255 =
            // -235 is stored as 21, and 21 + 255 = 276 gives 20 again.
            raw.push_back(static_cast<unsigned char>(row[i] - predictor[filter]));
        }
        // Prediction works on the unfiltered bytes, so the original row is kept here and not the
        // one just written to raw.
        previous = row;
    }
    // compressBound gives the largest size the result can have. compress then sets packedSize to
    // the size it used, and the buffer is cut down to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    // Split over two IDAT chunks, as large files are.
    size_t half = packed.size() / 2;
    // The cut falls at an arbitrary byte of one zlib stream, so a reader has to join the IDAT data
    // before or while it inflates; neither half is a stream of its own.
    chunk("IDAT", std::vector<unsigned char>(packed.begin(), packed.begin() + half));
    chunk("IDAT", std::vector<unsigned char>(packed.begin() + half, packed.end()));
    chunk("IEND", {});
    return out;
}

// The rows hold bytes as PNG packs them, so at depths under 8 one byte carries several pixels. The
// expected pixels are 0xRRGGBB, row after row.
struct Kind {
    const char* what;
    int colourType;
    int depth;
    std::vector<std::vector<unsigned char>> rows; // 3 pixels a row, 2 rows
    std::vector<unsigned char> palette;
    std::vector<uint32_t> expected;
};

TEST(PngFileTest, ReadsEveryColourTypeDepthAndFilter) {
    // Alpha is dropped, not blended: red with alpha 0 still reads as 0xFF0000. Of 16-bit samples
    // the high byte counts, so 0x7FFF gives 0x7F. Grey is stretched to the full range: 8 of 15 at
    // depth 4 becomes 0x88. Pixels are packed from the high bits down: 0x1B is 00 01 10 11, which
    // gives palette entries 0, 1 and 2, and the last two bits are padding.
    const Kind kinds[] = {
        {"RGB 8",
         2,
         8,
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {10, 20, 30, 10, 20, 31, 200, 100, 50}},
         {},
         {0xFF0000, 0x00FF00, 0x0000FF, 0x0A141E, 0x0A141F, 0xC86432}},
        {"RGBA 8",
         6,
         8,
         {{255, 0, 0, 0, 1, 2, 3, 128, 9, 9, 9, 255}, {0, 0, 0, 0, 4, 5, 6, 7, 250, 251, 252, 253}},
         {},
         {0xFF0000, 0x010203, 0x090909, 0x000000, 0x040506, 0xFAFBFC}},
        {"RGB 16",
         2,
         16,
         {{0xAB, 1, 0xCD, 2, 0xEF, 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x80, 0, 0x7F, 0xFF},
          {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0}},
         {},
         {0xABCDEF, 0x000000, 0xFF807F, 0x010203, 0x040506, 0x070809}},
        {"grey 1", 0, 1, {{0xA0}, {0x60}}, {}, {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF}},
        {"grey 4", 0, 4, {{0x0F, 0x80}, {0x50, 0x00}}, {}, {0, 0xFFFFFF, 0x888888, 0x555555, 0, 0}},
        {"grey+alpha 8",
         4,
         8,
         {{7, 0, 8, 1, 9, 2}, {0, 0, 255, 0, 128, 0}},
         {},
         {0x070707, 0x080808, 0x090909, 0, 0xFFFFFF, 0x808080}},
        {"palette 2",
         3,
         2,
         {{0x1B}, {0xE4}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x070809, 0x040506}},
    };
    for (const Kind& kind : kinds) {
        // The filter applies to both rows, so each one is also tried on the first row, where there
        // is nothing above.
        for (int filter = 0; filter <= 4; ++filter) {
            std::vector<unsigned char> bytes =
                BuildPng(3, 2, kind.colourType, kind.depth, kind.rows, filter, kind.palette);
            png::Image image;
            std::string error;
            ASSERT_TRUE(png::Decode(bytes.data(), bytes.size(), &image, &error))
                << kind.what << " filter " << filter << ": " << error;
            EXPECT_EQ(image.pixels, kind.expected) << kind.what << " filter " << filter;
        }
    }
}

TEST(PngFileTest, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint32_t> pixels = Pattern(20, 10);
    const std::vector<unsigned char> good = png::Encode(pixels.data(), 20, 10);
    png::Image image;
    std::string error;
    // Cut short anywhere.
    for (size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(png::Decode(good.data(), size, &image, &error)) << size;
        EXPECT_FALSE(error.empty());
    }
    // Any one byte changed: the signature, a length, a CRC or the data that a CRC covers.
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<unsigned char> bad = good;
        // Flips a single bit, a change that CRC-32 always detects in the bytes it covers.
        bad[at] ^= 0x40;
        // Cleared so that a reason left by the call before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(png::Decode(bad.data(), bad.size(), &image, &error)) << at;
        EXPECT_FALSE(error.empty()) << at;
    }
    struct Refused {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* error;
    };
    const std::vector<std::vector<unsigned char>> zeros = {{0, 0, 0}, {0, 0, 0}};
    // The lengths and CRCs of these files are right, so each can be refused only for what its
    // label names. A palette of six bytes has two entries, which puts index 2 just past its end.
    // At depth 4 three RGB pixels take 36 bits, hence rows of five bytes.
    const Refused refused[] = {
        {"interlaced", BuildPng(3, 2, 0, 8, zeros, 0, {}, true),
         "interlaced PNGs are not supported"},
        {"palette without PLTE", BuildPng(3, 2, 3, 8, zeros, 0), "palette image without PLTE"},
        {"index past the palette",
         BuildPng(3, 2, 3, 8, {{0, 1, 2}, {0, 0, 0}}, 0, {1, 2, 3, 4, 5, 6}),
         "palette index out of range"},
        {"filter 5", BuildPng(3, 2, 0, 8, zeros, 5), "unknown row filter 5"},
        {"RGB at depth 4", BuildPng(3, 2, 2, 4, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, 0),
         "invalid colour type 2 with depth 4"},
    };
    for (const Refused& one : refused) {
        EXPECT_FALSE(png::Decode(one.bytes.data(), one.bytes.size(), &image, &error)) << one.what;
        EXPECT_EQ(error, one.error) << one.what;
    }
}

using SnapshotTest = HostTest;

TEST_F(SnapshotTest, WritesTheFramebufferAsRgbPng) {
    uint32_t* pixels = standin::Framebuffer();
    std::vector<uint32_t> pattern = Pattern(standin::framebufferWidth, standin::framebufferHeight);
    // The copy takes its length from the pattern, which is built with the framebuffer's own width
    // and height and so fills it exactly.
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
    std::filesystem::remove_all(directory);
    // The directory has just been removed, so the path has no parent. The writer has to report
    // that and not create the directories.
    EXPECT_FALSE(headless::WriteSnapshot((directory / "gone" / "frame.png").string()));
    EXPECT_FALSE(png::ReadFile(path, &image, &error));
}

} // namespace
} // namespace hosttest
