// Build-time tool: the game's icon (resources/ball.ico) as the PNG a Linux desktop's menu shows.
//
//   vod_icon_png ICON.ico OUT.png
//
// The icon is decoded as the game's own window gets it (the largest, deepest image), and
// written with its transparency, which the snapshot PNGs of the headless host do not carry.
#include "platform/standin.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads an icon file whole, has it decoded to 32-bit ARGB pixels, encodes those as a PNG in memory
// and writes that out in one go. The output is opened only once encoding has succeeded, so an
// input that cannot be read or decoded leaves an existing output file untouched. The encoder and
// its two helpers append to one growing buffer, so the order of the calls is the order of the
// bytes in the file. The exit code is 2 for wrong usage and 1 for a failure.
void PutBigEndian(std::vector<unsigned char>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<unsigned char>(value >> shift));
    }
}

void PutChunk(std::vector<unsigned char>* out, const char* type,
              const std::vector<unsigned char>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length before them. The start is kept
    // as an index, since the inserts may move the buffer and leave a pointer dangling.
    uLong crc = crc32(0, out->data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

// An 8-bit RGBA PNG, no filtering: a 32 x 32 icon needs nothing cleverer.
bool EncodeRgba(const standin::CursorImage& image, std::vector<unsigned char>* png) {
    std::vector<unsigned char> rows;
    for (int y = 0; y < image.height; ++y) {
        // PNG wants a filter type before each row, 0 meaning none, so 32 x 32 pixels give 32 * (1
        // + 32 * 4) = 4,128 bytes.
        rows.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            uint32_t argb = image.argb[static_cast<size_t>(y) * image.width + x];
            // From 0xAARRGGBB to the bytes R, G, B, A: 0x80FF4020 is stored as FF 40 20 80.
            rows.push_back(static_cast<unsigned char>(argb >> 16));
            rows.push_back(static_cast<unsigned char>(argb >> 8));
            rows.push_back(static_cast<unsigned char>(argb));
            rows.push_back(static_cast<unsigned char>(argb >> 24));
        }
    }
    // The worst-case size goes in; compress2 replaces it with the size used, to which the buffer
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) !=
        Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png->assign(signature, signature + sizeof signature);
    std::vector<unsigned char> header;
    PutBigEndian(&header, static_cast<uint32_t>(image.width));
    PutBigEndian(&header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return true;
}

bool ReadWhole(const char* path, std::vector<unsigned char>* bytes) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char block[4096];
    size_t got = 0;
    while ((got = fread(block, 1, sizeof block, file)) > 0) {
        bytes->insert(bytes->end(), block, block + got);
    }
    // fread returns 0 at the end and on an error alike, and only the stream can tell which, so it
    // is asked before it is closed. An empty file counts as read.
    bool failed = ferror(file) != 0;
    fclose(file);
    return !failed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: vod_icon_png ICON.ico OUT.png\n");
        return 2;
    }
    std::vector<unsigned char> icon;
    if (!ReadWhole(argv[1], &icon)) {
        fprintf(stderr, "vod_icon_png: cannot read %s\n", argv[1]);
        return 1;
    }
    standin::CursorImage image;
    // The pixel count is checked because EncodeRgba indexes by width and height without looking at
    // the size of the array.
    if (!standin::DecodeIconOrCursor({icon.data(), icon.size()}, false, &image) ||
        image.argb.size() != static_cast<size_t>(image.width) * image.height) {
        fprintf(stderr, "vod_icon_png: %s is not an icon the game can show\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> png;
    FILE* out = EncodeRgba(image, &png) ? fopen(argv[2], "wb") : nullptr;
    if (out == nullptr) {
        fprintf(stderr, "vod_icon_png: cannot write %s\n", argv[2]);
        return 1;
    }
    bool written = fwrite(png.data(), 1, png.size(), out) == png.size();
    // fclose stands first so that it runs even after a short write; it also flushes, so a full
    // disk may show only here.
    written = fclose(out) == 0 && written;
    if (!written) {
        fprintf(stderr, "vod_icon_png: cannot write %s\n", argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
