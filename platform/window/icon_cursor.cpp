// Decodes .ico and .cur files (paletted and true-colour DIBs with AND masks) into ARGB pictures
// for the hosts, picking the image the platform would show at the standard size.
#include "platform/standin.h"

#include <cstdint>

namespace standin {

namespace {

constexpr int standardSize = 32;

// Little-endian reads that never leave the file; every caller checks bounds first.
struct Bytes {
    const unsigned char* data;
    size_t size;

    bool Has(uint64_t offset, uint64_t count) const {
        return offset <= size && count <= size - offset;
    }
    unsigned U8(size_t at) const { return data[at]; }
    unsigned U16(size_t at) const { return data[at] | data[at + 1] << 8; }
    uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
    int32_t S32(size_t at) const { return static_cast<int32_t>(U32(at)); }
};

// What a directory entry's DIB says about itself, checked against the bytes it has.
struct Image {
    size_t offset = 0; // of the DIB header
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    size_t paletteOffset = 0;
    size_t paletteEntries = 0;
    size_t colourOffset = 0;
    size_t colourStride = 0;
    size_t maskOffset = 0;
    size_t maskStride = 0;
    int hotX = 0;
    int hotY = 0;
};

constexpr uint32_t bitmapInfoHeaderSize = 40;

// Fills *image from the DIB at [offset, offset + length). False when it is not an uncompressed
// DIB of a supported depth or does not fit its bytes.
bool ReadImage(const Bytes& file, size_t offset, size_t length, Image* image) {
    const Bytes dib{file.data + offset, length};
    if (!dib.Has(0, bitmapInfoHeaderSize)) {
        return false;
    }
    const uint32_t headerSize = dib.U32(0);
    const int32_t width = dib.S32(4);
    const int32_t doubledHeight = dib.S32(8);
    const unsigned planes = dib.U16(12);
    const unsigned bitsPerPixel = dib.U16(14);
    const uint32_t compression = dib.U32(16);
    const uint32_t coloursUsed = dib.U32(32);
    if (headerSize < bitmapInfoHeaderSize || !dib.Has(0, headerSize)) {
        return false;
    }
    // The height covers the colour bits and the AND mask; icons are never top-down.
    if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
        doubledHeight / 2 > 256) {
        return false;
    }
    if (planes != 1 || compression != 0) {
        return false;
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 &&
        bitsPerPixel != 32) {
        return false;
    }
    uint64_t paletteEntries = 0;
    if (bitsPerPixel <= 8) {
        const uint64_t full = uint64_t{1} << bitsPerPixel;
        paletteEntries = coloursUsed == 0 ? full : coloursUsed;
        if (paletteEntries > full) {
            return false;
        }
    }
    const uint64_t height = static_cast<uint64_t>(doubledHeight / 2);
    const uint64_t colourStride = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    const uint64_t maskStride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
    const uint64_t paletteOffset = headerSize;
    const uint64_t colourOffset = paletteOffset + paletteEntries * 4;
    const uint64_t maskOffset = colourOffset + colourStride * height;
    if (!dib.Has(maskOffset, maskStride * height)) {
        return false;
    }
    image->offset = offset;
    image->width = width;
    image->height = static_cast<int>(height);
    image->bitsPerPixel = static_cast<int>(bitsPerPixel);
    image->paletteOffset = offset + paletteOffset;
    image->paletteEntries = paletteEntries;
    image->colourOffset = offset + colourOffset;
    image->colourStride = colourStride;
    image->maskOffset = offset + maskOffset;
    image->maskStride = maskStride;
    return true;
}

// The standard size first; without one, the largest. Then the deepest colours.
bool Better(const Image& candidate, const Image& best) {
    const bool candidateStandard =
        candidate.width == standardSize && candidate.height == standardSize;
    const bool bestStandard = best.width == standardSize && best.height == standardSize;
    if (candidateStandard != bestStandard) {
        return candidateStandard;
    }
    const long candidateArea = static_cast<long>(candidate.width) * candidate.height;
    const long bestArea = static_cast<long>(best.width) * best.height;
    if (candidateArea != bestArea) {
        return candidateArea > bestArea;
    }
    return candidate.bitsPerPixel > best.bitsPerPixel;
}

uint32_t PaletteColour(const Bytes& file, const Image& image, unsigned index) {
    if (index >= image.paletteEntries) {
        return 0; // an index past a short palette shows black
    }
    const size_t at = image.paletteOffset + 4 * static_cast<size_t>(index);
    return file.U8(at + 2) << 16 | file.U8(at + 1) << 8 | file.U8(at);
}

void Decode(const Bytes& file, const Image& image, CursorImage* out) {
    out->width = image.width;
    out->height = image.height;
    out->argb.assign(static_cast<size_t>(image.width) * image.height, 0);

    // A 32-bit image with any alpha at all is drawn by its alpha; otherwise the AND mask rules.
    bool useAlpha = false;
    if (image.bitsPerPixel == 32) {
        for (int y = 0; y < image.height && !useAlpha; ++y) {
            const size_t row = image.colourOffset + image.colourStride * static_cast<size_t>(y);
            for (int x = 0; x < image.width; ++x) {
                if (file.U8(row + 4 * static_cast<size_t>(x) + 3) != 0) {
                    useAlpha = true;
                    break;
                }
            }
        }
    }

    for (int y = 0; y < image.height; ++y) {
        // Rows are stored bottom-up.
        const size_t stored = static_cast<size_t>(image.height - 1 - y);
        const size_t colourRow = image.colourOffset + image.colourStride * stored;
        const size_t maskRow = image.maskOffset + image.maskStride * stored;
        for (int x = 0; x < image.width; ++x) {
            const size_t ux = static_cast<size_t>(x);
            uint32_t rgb = 0;
            uint32_t alpha = 0xFF;
            switch (image.bitsPerPixel) {
            case 1:
                rgb = PaletteColour(file, image, file.U8(colourRow + ux / 8) >> (7 - ux % 8) & 1);
                break;
            case 4:
                rgb = PaletteColour(file, image,
                                    file.U8(colourRow + ux / 2) >> (ux % 2 == 0 ? 4 : 0) & 0x0F);
                break;
            case 8:
                rgb = PaletteColour(file, image, file.U8(colourRow + ux));
                break;
            case 24: {
                const size_t at = colourRow + 3 * ux;
                rgb = file.U8(at + 2) << 16 | file.U8(at + 1) << 8 | file.U8(at);
                break;
            }
            default: {
                const size_t at = colourRow + 4 * ux;
                rgb = file.U8(at + 2) << 16 | file.U8(at + 1) << 8 | file.U8(at);
                if (useAlpha) {
                    alpha = file.U8(at + 3);
                }
                break;
            }
            }
            // AND mask 1: the screen shows through. (Where the colour is not black the
            // platform inverts the screen; a host cannot, so that too is left transparent.)
            if (!useAlpha && (file.U8(maskRow + ux / 8) >> (7 - ux % 8) & 1) != 0) {
                alpha = 0;
            }
            out->argb[static_cast<size_t>(y) * image.width + ux] = alpha << 24 | rgb;
        }
    }
}

} // namespace

// Called by LoadIconA and LoadCursorA with a whole .ico or .cur file from FindResourceData.
bool DecodeIconOrCursor(const ResourceData& resource, bool isCursor, CursorImage* out) {
    const Bytes file{resource.bytes, resource.bytes == nullptr ? 0 : resource.size};
    constexpr size_t directorySize = 6;
    constexpr size_t entrySize = 16;
    if (!file.Has(0, directorySize) || file.U16(0) != 0 || file.U16(2) != (isCursor ? 2u : 1u)) {
        return false;
    }
    const size_t count = file.U16(4);
    if (count == 0 || !file.Has(directorySize, entrySize * count)) {
        return false;
    }
    Image best;
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = directorySize + entrySize * i;
        const uint32_t length = file.U32(entry + 8);
        const uint32_t offset = file.U32(entry + 12);
        // An entry that claims bytes the file does not have means a truncated or broken file.
        if (!file.Has(offset, length)) {
            return false;
        }
        // Compressed (PNG) images start with their signature instead of a header: skipped.
        static const unsigned char pngSignature[4] = {0x89, 'P', 'N', 'G'};
        if (length >= 4 && file.data[offset] == pngSignature[0] &&
            file.data[offset + 1] == pngSignature[1] && file.data[offset + 2] == pngSignature[2] &&
            file.data[offset + 3] == pngSignature[3]) {
            continue;
        }
        Image image;
        if (!ReadImage(file, offset, length, &image)) {
            return false;
        }
        if (isCursor) {
            // A cursor keeps its hot spot where an icon has planes and bit count.
            image.hotX = static_cast<int>(file.U16(entry + 4));
            image.hotY = static_cast<int>(file.U16(entry + 6));
        } else {
            image.hotX = image.width / 2;
            image.hotY = image.height / 2;
        }
        if (!found || Better(image, best)) {
            best = image;
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    Decode(file, best, out);
    out->hotX = best.hotX < best.width ? best.hotX : best.width - 1;
    out->hotY = best.hotY < best.height ? best.hotY : best.height - 1;
    return true;
}

} // namespace standin
