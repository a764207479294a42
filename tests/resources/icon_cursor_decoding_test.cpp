// DecodeIconOrCursor: which image it picks, how it turns masks and alpha into ARGB, and that
// truncated or corrupt files are refused without reading past their end.
#include "resource_files.h"

#include <gtest/gtest.h>

namespace {

using namespace resource_files;

// One square picture in a single colour. Giving each picture in a file its own colour lets a test
// tell from one decoded pixel which of them was picked.
struct TestImage {
    int size;       // square
    int bits;       // 4, 8 or 32
    uint32_t rgb;   // every pixel's colour
    unsigned alpha; // 32 bits only: every pixel's alpha byte
};

// Little-endian, as the file format needs, and only the low 16 bits are kept.
void Append16(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}
// Low half first, so 40 becomes the bytes 28 00 00 00.
void Append32(Bytes& out, uint32_t value) {
    Append16(out, value & 0xFFFF);
    Append16(out, value >> 16);
}

// A DIB filled with one colour whose AND mask makes only the top-left pixel transparent.
Bytes Dib(const TestImage& picture) {
    Bytes dib;
    // Header size, width and height. The height is doubled because in an icon it counts the rows
    // of the colour image and of the AND mask together: 64 for a 32 x 32 picture.
    for (uint32_t field :
         {40u, static_cast<uint32_t>(picture.size), static_cast<uint32_t>(2 * picture.size)}) {
        Append32(dib, field);
    }
    Append16(dib, 1);
    Append16(dib, static_cast<unsigned>(picture.bits));
    // The remaining 24 bytes of the 40-byte header. Zero means uncompressed for the compression
    // field, and a full palette for the count of colours used.
    for (int i = 0; i < 6; ++i) {
        Append32(dib, 0);
    }
    // Entry 1 alone holds the colour and the rest are black, so a decoder that reads a wrong index
    // gives a visibly wrong pixel. A 4-bit picture has 16 entries, an 8-bit one 256.
    if (picture.bits <= 8) {
        for (int i = 0; i < 1 << picture.bits; ++i) {
            Append32(dib, i == 1 ? picture.rgb : 0);
        }
    }
    // Rows are padded to whole groups of 4 bytes: 48 pixels of 4 bits are 192 bits, (192 + 31) /
    // 32 * 4 = 24 bytes.
    const int colourStride = (picture.size * picture.bits + 31) / 32 * 4;
    for (int y = 0; y < picture.size; ++y) {
        Bytes row(static_cast<size_t>(colourStride), 0);
        for (int x = 0; x < picture.size; ++x) {
            if (picture.bits == 4) {
                // Two pixels share a byte, the left one in the high half, so a full byte is 0x11:
                // index 1 twice.
                row[static_cast<size_t>(x / 2)] |= x % 2 == 0 ? 0x10 : 0x01;
            } else if (picture.bits == 8) {
                row[static_cast<size_t>(x)] = 1;
            } else {
                Put32(row, 4 * static_cast<size_t>(x), picture.alpha << 24 | picture.rgb);
            }
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    // The mask has one bit per pixel with the same padding, so 16 pixels take 4 bytes and 48 take
    // 8.
    const int maskStride = (picture.size + 31) / 32 * 4;
    for (int y = 0; y < picture.size; ++y) {
        Bytes row(static_cast<size_t>(maskStride), 0);
        // A set bit means transparent, and 0x80 is the leftmost pixel of its byte.
        if (y == picture.size - 1) {
            row[0] = 0x80; // bottom-up: the last row stored is the top one
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

// An .ico (or .cur, hot spot (3, 5)) file of the given images in the given order.
Bytes IconFile(const std::vector<TestImage>& pictures, bool cursor) {
    Bytes file;
    Append16(file, 0);
    Append16(file, cursor ? 2 : 1);
    Append16(file, static_cast<unsigned>(pictures.size()));
    // The pictures are built before the directory is written, because each entry needs its
    // picture's length and offset.
    std::vector<Bytes> dibs;
    for (const TestImage& picture : pictures) {
        dibs.push_back(Dib(picture));
    }
    // The pictures start after the 6-byte file header and one 16-byte entry each: at 38 for two
    // pictures.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Width and height are single bytes here, enough for the sizes of 16 to 48 used in these
        // tests.
        file.push_back(static_cast<unsigned char>(pictures[i].size));
        file.push_back(static_cast<unsigned char>(pictures[i].size));
        file.push_back(pictures[i].bits == 4 ? 16 : 0);
        file.push_back(0);
        // These two fields depend on the file type: planes and bits per pixel in an icon, the hot
        // spot's x and y in a cursor.
        Append16(file, cursor ? 3 : 1);
        Append16(file, cursor ? 5 : static_cast<unsigned>(pictures[i].bits));
        Append32(file, static_cast<uint32_t>(dibs[i].size()));
        Append32(file, offset);
        offset += static_cast<uint32_t>(dibs[i].size());
    }
    // Must follow the order of the directory entries, or the offsets written above would point at
    // the wrong pictures.
    for (const Bytes& dib : dibs) {
        file.insert(file.end(), dib.begin(), dib.end());
    }
    return file;
}

bool Decode(const Bytes& file, bool isCursor, standin::CursorImage* image) {
    return standin::DecodeIconOrCursor({file.data(), file.size()}, isCursor, image);
}

struct ChoiceCase {
    const char* what;
    std::vector<TestImage> images;
    int expectedSize;
    uint32_t expectedRgb;
};

TEST(IconDecoding, PicksTheStandardSizeThenTheDeepestColoursWhateverTheOrder) {
    // The unwanted pictures are better in some other way, so each case tests one rule against
    // another. In the first, the 4-bit 32 x 32 picture has to win over a larger one and over a
    // smaller one with more colours: size is settled before depth.
    const ChoiceCase cases[] = {
        {"32 x 32 over larger and smaller",
         {{16, 32, 0x111111, 0}, {32, 4, 0x222222, 0}, {48, 8, 0x333333, 0}},
         32,
         0x222222},
        {"deepest of three 32 x 32",
         {{32, 8, 0x444444, 0}, {32, 32, 0x555555, 0}, {32, 4, 0x666666, 0}},
         32,
         0x555555},
        {"no 32 x 32: the largest", {{16, 8, 0x777777, 0}, {48, 4, 0x888888, 0}}, 48, 0x888888},
        {"no 32 x 32: the deepest of the largest",
         {{48, 4, 0x999999, 0}, {48, 8, 0xAAAAAA, 0}, {16, 32, 0xBBBBBB, 0}},
         48,
         0xAAAAAA},
    };
    for (const ChoiceCase& choice : cases) {
        // Both orders must give the same pick, which rules out simply taking the first or the last
        // match.
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(choice.what) + (reversed ? ", reversed" : ""));
            std::vector<TestImage> images = choice.images;
            if (reversed) {
                std::reverse(images.begin(), images.end());
            }
            standin::CursorImage image;
            ASSERT_TRUE(Decode(IconFile(images, false), false, &image));
            EXPECT_EQ(image.width, choice.expectedSize);
            EXPECT_EQ(image.height, choice.expectedSize);
            // Pixel 1 lies beside the transparent corner. The mask drops the alpha byte, leaving
            // the colour that identifies the picture.
            EXPECT_EQ(image.argb.at(1) & 0xFFFFFF, choice.expectedRgb);
        }
    }
}

TEST(IconDecoding, TheGameCursorIsTheRingWithItsHotSpotInEitherOrder) {
    const Bytes cursor = Embedded("CURSOR", "cursor1");
    // Both orders of the cursor's two entries must lead to the same picture.
    for (const std::vector<int>& order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
        standin::CursorImage image;
        ASSERT_TRUE(Decode(WithEntries(cursor, order), true, &image));
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.hotX, 0);
        EXPECT_EQ(image.hotY, 0);
        // The ring's dark oval sits where the cross-hair has its green centre.
        EXPECT_LT(image.argb.at(16 * 32 + 16) >> 8 & 0xFF, 0x70u);
    }
}

TEST(IconDecoding, AlphaComesFromTheAndMaskUnlessA32BitImageCarriesItsOwn) {
    struct Case {
        TestImage picture;
        uint32_t topLeft;
        uint32_t elsewhere;
    };
    // A transparent pixel keeps its colour and loses only its alpha: 0x0000FF00 against
    // 0xFF00FF00. A 32-bit picture counts as having no alpha when all its alpha bytes are zero.
    // With 0x80 throughout, the corner stays at 0x80 although its mask bit is set.
    const Case cases[] = {
        {{32, 4, 0x00FF00, 0}, 0x0000FF00, 0xFF00FF00},
        {{32, 8, 0x123456, 0}, 0x00123456, 0xFF123456},
        {{32, 32, 0xABCDEF, 0}, 0x00ABCDEF, 0xFFABCDEF},    // no alpha: the mask rules
        {{32, 32, 0xABCDEF, 0x80}, 0x80ABCDEF, 0x80ABCDEF}, // alpha rules, the mask is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.bits << " bits, alpha " << c.picture.alpha);
        standin::CursorImage image;
        ASSERT_TRUE(Decode(IconFile({c.picture}, true), true, &image));
        EXPECT_EQ(image.argb.at(0), c.topLeft);
        EXPECT_EQ(image.argb.at(1), c.elsewhere);
        // The bottom right corner, index 1023.
        EXPECT_EQ(image.argb.at(32 * 32 - 1), c.elsewhere);
        EXPECT_EQ(image.hotX, 3);
        EXPECT_EQ(image.hotY, 5);
    }
}

TEST(IconDecoding, RefusesEveryTruncationOfTheGameIconAndCursor) {
    for (auto [type, name, isCursor] :
         {std::tuple{"ICON", "ball", false}, std::tuple{"CURSOR", "cursor1", true}}) {
        const Bytes file = Embedded(type, name);
        ASSERT_FALSE(file.empty());
        // Runs from the empty file to one byte short of the whole.
        for (size_t length = 0; length < file.size(); ++length) {
            // A buffer of exactly the prefix, so a read past it is caught by the sanitizers.
            const Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
            standin::CursorImage image;
            EXPECT_FALSE(Decode(prefix, isCursor, &image)) << name << " cut to " << length;
        }
    }
}

TEST(IconDecoding, RefusesCorruptDirectoriesAndHeaders) {
    const Bytes icon = Embedded("ICON", "ball");
    // The offsets and values below rely on this layout. One 32 x 32 picture of 4 bits gives this
    // size: 22 bytes before the picture, then 40 of header, 64 of palette, 512 of colour rows and
    // 128 of mask.
    ASSERT_EQ(icon.size(), 766u);
    const size_t entry = 6;
    // After the 6-byte file header and a single 16-byte entry.
    const size_t dib = 22;
    struct Corruption {
        const char* what;
        size_t at;
        int width; // 2 or 4 bytes
        uint32_t value;
    };
    // Each case changes one field of a good icon. Some values aim at 32-bit arithmetic: a length
    // of 0xFFFFFFFF added to offset 22 would wrap round to 21 and seem to fit. 0xFFFFFFE0 is -32
    // and 0xFFFFFFC0 is -64. A width of 256 is within the allowed range, but 32 rows of 128 bytes
    // need 4096, far more than the file has.
    const Corruption corruptions[] = {
        {"reserved field set", 0, 2, 1},
        {"unknown file type", 2, 2, 3},
        {"no images", 4, 2, 0},
        {"more entries than the file holds", 4, 2, 200},
        {"image length past the end", entry + 8, 4, 0xFFFFFFFF},
        {"image offset past the end", entry + 12, 4, 0xFFFFFFF0},
        {"header too small", dib, 4, 12},
        {"header larger than the image", dib, 4, 0x7FFFFFFF},
        {"zero width", dib + 4, 4, 0},
        {"negative width", dib + 4, 4, 0xFFFFFFE0},
        {"width beyond 256", dib + 4, 4, 100000},
        {"width whose bits do not fit", dib + 4, 4, 256},
        {"odd height", dib + 8, 4, 63},
        {"top-down height", dib + 8, 4, 0xFFFFFFC0},
        {"two planes", dib + 12, 2, 2},
        {"unsupported depth", dib + 14, 2, 3},
        {"compressed bits", dib + 16, 4, 2},
        {"palette larger than the depth allows", dib + 32, 4, 17},
    };
    for (const Corruption& corruption : corruptions) {
        // A new copy each time, so that the corruptions do not add up.
        Bytes file = icon;
        // The field's width matters: writing 4 bytes to a 2-byte field would overwrite the next
        // one too and blur which change caused the refusal.
        if (corruption.width == 2) {
            Put16(file, corruption.at, corruption.value);
        } else {
            Put32(file, corruption.at, corruption.value);
        }
        standin::CursorImage image;
        EXPECT_FALSE(Decode(file, false, &image)) << corruption.what;
    }

    standin::CursorImage image;
    EXPECT_FALSE(Decode(icon, true, &image)) << "an icon is not a cursor";
    EXPECT_FALSE(Decode(Embedded("CURSOR", "cursor1"), false, &image)) << "nor a cursor an icon";
    // The length is that of the good icon, so the refusal has to come from the null pointer and
    // not from the size.
    EXPECT_FALSE(standin::DecodeIconOrCursor({nullptr, 766}, false, &image)) << "no bytes";
}

} // namespace
