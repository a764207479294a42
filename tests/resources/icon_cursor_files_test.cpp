// The icon and cursor files: directory, image sizes, colour depths, hot spots, and what their
// AND masks leave transparent.
#include "resource_files.h"

#include <gtest/gtest.h>

namespace {

using namespace resource_files;

// An icon and a cursor share one 16-byte directory record, but two of its 16-bit slots differ in
// meaning: an icon keeps planes and bit depth there, a cursor the x and y of its hot spot. The
// members up to offset come from that record, the rest from the image it points to, so a test can
// hold the two descriptions against each other.
struct Entry {
    unsigned width, height, colours, planesOrHotX, bitsOrHotY;
    uint32_t bytes, offset;
    // From the image's own header.
    uint32_t headerSize;
    // The height stored here counts the rows of the colour bits and of the AND mask together, so a
    // 32-row image has 64.
    int32_t dibWidth, dibHeight;
    unsigned dibBits;
};

// A wrong reserved word or type is recorded as a failure and reading goes on. A file too short for
// its directory or an image header makes at() throw std::out_of_range, which ends the test as
// failed.
std::vector<Entry> Directory(const Bytes& file, unsigned type) {
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), type);
    std::vector<Entry> entries;
    for (unsigned i = 0; i < U16(file, 4); ++i) {
        // The records follow a 6-byte header, so entry 0 starts at byte 6 and entry 1 at byte 22.
        const size_t at = 6 + 16 * i;
        // Width, height and colours are single bytes, which is why 256 colours can only appear as
        // 0. The byte at offset 3 is passed over, and the four zeros are placeholders filled in
        // below.
        Entry entry{file.at(at),
                    file.at(at + 1),
                    file.at(at + 2),
                    U16(file, at + 4),
                    U16(file, at + 6),
                    U32(file, at + 8),
                    U32(file, at + 12),
                    0,
                    0,
                    0,
                    0};
        // These are BITMAPINFOHEADER positions relative to the image: its own size at 0, width at
        // 4, height at 8 and bit count at 14, after the 16-bit planes at 12.
        entry.headerSize = U32(file, entry.offset);
        entry.dibWidth = static_cast<int32_t>(U32(file, entry.offset + 4));
        entry.dibHeight = static_cast<int32_t>(U32(file, entry.offset + 8));
        entry.dibBits = U16(file, entry.offset + 14);
        entries.push_back(entry);
    }
    return entries;
}

// The DIB of a 32 x 32 image: header, palette, colour bits, AND mask.
uint32_t ImageBytes(unsigned bits) {
    // For 4 bits this is 40 + 64 + 512 + 128 = 744 bytes, for 8 bits 40 + 1024 + 1024 + 128 =
    // 2216. No row padding is needed because 32 pixels fill a multiple of four bytes at either
    // depth and in the mask; another width could need it.
    return 40 + 4 * (1u << bits) + 32 * 32 * bits / 8 + 32 * 4;
}

// A failed decode does not stop the caller. It gets the image as the decoder left it, and Pixel
// then throws if the wanted pixel is not there.
standin::CursorImage Decoded(const Bytes& file, bool isCursor) {
    standin::CursorImage image;
    EXPECT_TRUE(standin::DecodeIconOrCursor({file.data(), file.size()}, isCursor, &image));
    return image;
}

// Pixels lie row by row. Only the final index is checked, so an x beyond the width would read from
// the next row instead of throwing.
uint32_t Pixel(const standin::CursorImage& image, int x, int y) {
    return image.argb.at(static_cast<size_t>(y * image.width + x));
}

bool Transparent(uint32_t argb) {
    return argb >> 24 == 0;
}

// Green must be more than twice red and more than twice blue: 0xFF00FF00 passes, while the pale
// 0xFF80FF80 fails because 255 is not above 256.
bool OpaqueGreen(uint32_t argb) {
    const unsigned r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    return argb >> 24 == 0xFF && g >= 0x60 && g > 2 * r && g > 2 * b;
}

void ExpectCornersTransparent(const standin::CursorImage& image) {
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
        EXPECT_TRUE(Transparent(Pixel(image, x, y))) << "corner " << x << "," << y;
    }
}

TEST(IconFile, HoldsOne32By32SixteenColourImage) {
    const Bytes file = Embedded("ICON", "ball");
    const std::vector<Entry> entries = Directory(file, 1);
    ASSERT_EQ(entries.size(), 1u);
    const Entry& entry = entries[0];
    EXPECT_EQ(entry.width, 32u);
    EXPECT_EQ(entry.height, 32u);
    EXPECT_EQ(entry.colours, 16u);
    EXPECT_EQ(entry.planesOrHotX, 1u);
    EXPECT_EQ(entry.bitsOrHotY, 4u);
    EXPECT_EQ(entry.headerSize, 40u);
    EXPECT_EQ(entry.dibWidth, 32);
    EXPECT_EQ(entry.dibHeight, 64) << "colour bits and AND mask";
    EXPECT_EQ(entry.dibBits, 4u);
    EXPECT_EQ(entry.bytes, ImageBytes(4));
    EXPECT_EQ(entry.offset, 22u);
    // One 22-byte header and directory plus 744 bytes of image make 766, so nothing may follow the
    // image.
    EXPECT_EQ(file.size(), 22u + ImageBytes(4));
}

TEST(IconFile, DrawsBlackStrokesOnATransparentGround) {
    const standin::CursorImage icon = Decoded(Embedded("ICON", "ball"), false);
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ExpectCornersTransparent(icon);
    // The limits start outside the opposite edges, so the first ink pixel sets all four. With no
    // ink at all right - left is -33, and the extent checks fail too.
    int ink = 0, left = 32, right = -1, top = 32, bottom = -1;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint32_t pixel = Pixel(icon, x, y);
            if (Transparent(pixel)) {
                continue;
            }
            EXPECT_EQ(pixel, 0xFF000000u) << "stroke pixel " << x << "," << y;
            ++ink;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // A whole character fills the square with strokes, not a blot and not a speck.
    EXPECT_GT(ink, 150);
    // The square has 1024 pixels, so the ink must cover roughly 15 to 49 per cent of it.
    EXPECT_LT(ink, 500);
    EXPECT_GE(right - left, 24);
    EXPECT_GE(bottom - top, 24);
}

TEST(CursorFile, HoldsA16ColourCrossHairAndA256ColourRingWithTheirHotSpots) {
    const Bytes file = Embedded("CURSOR", "cursor1");
    const std::vector<Entry> entries = Directory(file, 2);
    ASSERT_EQ(entries.size(), 2u);
    // This is the offset the next image must have. It starts at 38, after two records; an 8-bit
    // image then moves it to 2254 and a 4-bit one to 2998, which must be the file size.
    size_t end = 6 + 16 * entries.size();
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.dibBits);
        EXPECT_EQ(entry.width, 32u);
        EXPECT_EQ(entry.height, 32u);
        EXPECT_EQ(entry.dibWidth, 32);
        EXPECT_EQ(entry.dibHeight, 64);
        EXPECT_EQ(entry.bytes, ImageBytes(entry.dibBits));
        EXPECT_EQ(entry.offset, end) << "images follow the directory back to back";
        end = entry.offset + entry.bytes;
    }
    EXPECT_EQ(end, file.size());
    // The images are told apart by depth, so if they merely swap places only the order check at
    // the end fails.
    const Entry& ring = entries[0].dibBits == 8 ? entries[0] : entries[1];
    const Entry& crossHair = entries[0].dibBits == 4 ? entries[0] : entries[1];
    EXPECT_EQ(ring.dibBits, 8u);
    EXPECT_EQ(ring.colours, 0u) << "256 colours";
    EXPECT_EQ(ring.planesOrHotX, 0u);
    EXPECT_EQ(ring.bitsOrHotY, 0u);
    EXPECT_EQ(crossHair.dibBits, 4u);
    EXPECT_EQ(crossHair.colours, 16u);
    EXPECT_EQ(crossHair.planesOrHotX, 16u);
    EXPECT_EQ(crossHair.bitsOrHotY, 16u);
    // The resource compiler records each cursor image as one bit deep, so the platform takes the
    // first one of the size it wants: that must be the ring.
    EXPECT_EQ(entries[0].dibBits, 8u);
}

TEST(CursorFile, CrossHairIsGreenThroughItsHotSpotOnATransparentGround) {
    const Bytes file = Embedded("CURSOR", "cursor1");
    const int crossHairEntry = Directory(file, 2)[0].dibBits == 4 ? 0 : 1;
    // With a one-entry directory the decoder has no other image to choose. The entry's offset
    // stays valid because WithEntries leaves the images in place.
    const standin::CursorImage crossHair = Decoded(WithEntries(file, {crossHairEntry}), true);
    EXPECT_EQ(crossHair.hotX, 16);
    EXPECT_EQ(crossHair.hotY, 16);
    ExpectCornersTransparent(crossHair);
    EXPECT_TRUE(OpaqueGreen(Pixel(crossHair, 16, 16)));
    // The samples run along each arm from 4 to 13 pixels out, which is column or row 3 to 29.
    for (int d : {4, 9, 13}) {
        EXPECT_TRUE(OpaqueGreen(Pixel(crossHair, 16 - d, 16))) << d;
        EXPECT_TRUE(OpaqueGreen(Pixel(crossHair, 16 + d, 16))) << d;
        EXPECT_TRUE(OpaqueGreen(Pixel(crossHair, 16, 16 - d))) << d;
        EXPECT_TRUE(OpaqueGreen(Pixel(crossHair, 16, 16 + d))) << d;
    }
    // Between the arms the screen shows through.
    EXPECT_TRUE(Transparent(Pixel(crossHair, 8, 8)));
    EXPECT_TRUE(Transparent(Pixel(crossHair, 24, 24)));
}

TEST(CursorFile, RingIsGreenAroundASmallerDarkOval) {
    // Both entries are offered here, so the test also depends on the decoder picking the ring.
    const standin::CursorImage ring = Decoded(Embedded("CURSOR", "cursor1"), true);
    ExpectCornersTransparent(ring);
    // Ring: top, bottom, left, right.
    for (auto [x, y] : {std::pair{16, 2}, {16, 29}, {2, 16}, {29, 16}}) {
        EXPECT_TRUE(OpaqueGreen(Pixel(ring, x, y))) << x << "," << y;
    }
    // The oval, dark, and a transparent gap between it and the ring.
    const uint32_t centre = Pixel(ring, 16, 16);
    EXPECT_EQ(centre >> 24, 0xFFu);
    EXPECT_LT(std::max({centre >> 16 & 0xFF, centre >> 8 & 0xFF, centre & 0xFF}), 0x70u);
    // This pixel tells the two images apart: in the cross hair it lies on the upper arm, 9 above
    // the centre, and is opaque green.
    EXPECT_TRUE(Transparent(Pixel(ring, 16, 7)));
    EXPECT_TRUE(Transparent(Pixel(ring, 5, 16)));
}

} // namespace
