// PNG writing and reading: the chunk layout, CRCs and row filters here, zlib for the deflate
// stream inside IDAT.
#include "platform/headless/png_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace png {

namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Large enough for any picture the game or a reference could hold, small enough that a damaged
// header cannot ask for gigabytes.
constexpr uint32_t maxSide = 16384;
constexpr uint64_t maxPixels = 1u << 24;
// Deflate cannot expand its input by more than about 1032 : 1, so image data that would need more
// is damaged: it is refused before its buffer is allocated.
constexpr uint64_t maxDeflateRatio = 1032;

// The CRC-32 of ISO 3309 that PNG chunks carry, over the chunk type and data.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> result{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            result[n] = c;
        }
        return result;
    }();
    return table;
}

uint32_t Crc(const unsigned char* bytes, size_t size, uint32_t crc = 0) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

void PutBigEndian(std::vector<unsigned char>* out, uint32_t value) {
    out->push_back(static_cast<unsigned char>(value >> 24));
    out->push_back(static_cast<unsigned char>(value >> 16));
    out->push_back(static_cast<unsigned char>(value >> 8));
    out->push_back(static_cast<unsigned char>(value));
}

uint32_t GetBigEndian(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

void PutChunk(std::vector<unsigned char>* out, const char type[4], const unsigned char* data,
              size_t size) {
    PutBigEndian(out, static_cast<uint32_t>(size));
    size_t typeStart = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data, data + size);
    PutBigEndian(out, Crc(out->data() + typeStart, size + 4));
}

int Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; rows are 1 filter byte then rowBytes bytes.
bool Unfilter(unsigned char* data, uint32_t height, size_t rowBytes, size_t bytesPerPixel,
              std::string* error) {
    const unsigned char* previous = nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* row = data + y * (rowBytes + 1);
        unsigned char filter = row[0];
        unsigned char* x = row + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            int left = i >= bytesPerPixel ? x[i - bytesPerPixel] : 0;
            int up = previous ? previous[i] : 0;
            int upLeft = previous && i >= bytesPerPixel ? previous[i - bytesPerPixel] : 0;
            int predictor;
            switch (filter) {
            case 0:
                predictor = 0;
                break;
            case 1:
                predictor = left;
                break;
            case 2:
                predictor = up;
                break;
            case 3:
                predictor = (left + up) / 2;
                break;
            case 4:
                predictor = Paeth(left, up, upLeft);
                break;
            default:
                *error = "unknown row filter " + std::to_string(filter);
                return false;
            }
            x[i] = static_cast<unsigned char>(x[i] + predictor);
        }
        previous = x;
    }
    return true;
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int channels = 0;
};

bool CheckHeader(const unsigned char* data, uint32_t size, Header* header, std::string* error) {
    if (size != 13) {
        *error = "IHDR chunk of the wrong size";
        return false;
    }
    header->width = GetBigEndian(data);
    header->height = GetBigEndian(data + 4);
    header->bitDepth = data[8];
    header->colourType = data[9];
    if (header->width == 0 || header->height == 0 || header->width > maxSide ||
        header->height > maxSide || uint64_t{header->width} * header->height > maxPixels) {
        *error = "unsupported image size " + std::to_string(header->width) + " x " +
                 std::to_string(header->height);
        return false;
    }
    int depth = header->bitDepth;
    bool depthValid = false;
    switch (header->colourType) {
    case 0: // grey
        header->channels = 1;
        depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 2: // RGB
        header->channels = 3;
        depthValid = depth == 8 || depth == 16;
        break;
    case 3: // palette
        header->channels = 1;
        depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 4: // grey and alpha
        header->channels = 2;
        depthValid = depth == 8 || depth == 16;
        break;
    case 6: // RGBA
        header->channels = 4;
        depthValid = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthValid) {
        *error = "invalid colour type " + std::to_string(header->colourType) + " with depth " +
                 std::to_string(depth);
        return false;
    }
    if (data[10] != 0 || data[11] != 0) {
        *error = "unknown compression or filter method";
        return false;
    }
    if (data[12] != 0) {
        *error = "interlaced PNGs are not supported";
        return false;
    }
    return true;
}

// The value of sample number index in a row of samples of the given depth, scaled to 0..255
// except for palette indices, which are returned as they are.
unsigned Sample(const unsigned char* row, size_t index, int depth, bool scale) {
    if (depth == 8) {
        return row[index];
    }
    if (depth == 16) {
        return row[index * 2];
    }
    size_t bit = index * static_cast<size_t>(depth);
    unsigned shift = 8 - static_cast<unsigned>(depth) - static_cast<unsigned>(bit % 8);
    unsigned mask = (1u << depth) - 1;
    unsigned value = (row[bit / 8] >> shift) & mask;
    return scale ? value * 255 / mask : value;
}

} // namespace

std::vector<unsigned char> Encode(const uint32_t* pixels, int width, int height) {
    std::vector<unsigned char> out(std::begin(signature), std::end(signature));
    std::vector<unsigned char> header;
    PutBigEndian(&header, static_cast<uint32_t>(width));
    PutBigEndian(&header, static_cast<uint32_t>(height));
    // 8 bits per channel, RGB, deflate, adaptive filters, not interlaced.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(&out, "IHDR", header.data(), header.size());

    // Filter "Sub" on every row: the game's pictures are large flat areas, which it turns into
    // runs of zeros for deflate.
    size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> raw(static_cast<size_t>(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) {
        unsigned char* row = raw.data() + static_cast<size_t>(y) * (rowBytes + 1);
        row[0] = 1;
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint32_t left = 0;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = source[x];
            unsigned char* out3 = row + 1 + static_cast<size_t>(x) * 3;
            out3[0] = static_cast<unsigned char>((pixel >> 16) - (left >> 16));
            out3[1] = static_cast<unsigned char>((pixel >> 8) - (left >> 8));
            out3[2] = static_cast<unsigned char>(pixel - left);
            left = pixel;
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
              Z_DEFAULT_COMPRESSION);
    PutChunk(&out, "IDAT", packed.data(), packedSize);
    PutChunk(&out, "IEND", nullptr, 0);
    return out;
}

bool Decode(const unsigned char* bytes, size_t size, Image* image, std::string* error) {
    *image = Image{};
    if (size < sizeof signature || std::memcmp(bytes, signature, sizeof signature) != 0) {
        *error = "not a PNG file";
        return false;
    }
    Header header;
    bool haveHeader = false;
    bool ended = false;
    std::vector<unsigned char> compressed;
    std::vector<uint32_t> palette;
    size_t at = sizeof signature;
    while (!ended) {
        if (size - at < 12) {
            *error = "file ends inside a chunk";
            return false;
        }
        uint32_t length = GetBigEndian(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (length > size - at - 12) {
            *error = "file ends inside a chunk";
            return false;
        }
        const unsigned char* data = type + 4;
        if (Crc(type, length + 4) != GetBigEndian(data + length)) {
            *error = "CRC mismatch in chunk " + std::string(reinterpret_cast<const char*>(type), 4);
            return false;
        }
        at += 12 + length;
        std::string name(reinterpret_cast<const char*>(type), 4);
        if (!haveHeader && name != "IHDR") {
            *error = "first chunk is not IHDR";
            return false;
        }
        if (name == "IHDR") {
            if (haveHeader || !CheckHeader(data, length, &header, error)) {
                if (haveHeader) {
                    *error = "second IHDR chunk";
                }
                return false;
            }
            haveHeader = true;
        } else if (name == "PLTE") {
            if (length % 3 != 0 || length / 3 > 256) {
                *error = "PLTE chunk of the wrong size";
                return false;
            }
            palette.clear();
            for (uint32_t i = 0; i < length; i += 3) {
                palette.push_back((uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) |
                                  data[i + 2]);
            }
        } else if (name == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        } else if (name == "IEND") {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            *error = "unknown critical chunk " + name;
            return false;
        }
    }
    if (header.colourType == 3 && palette.empty()) {
        *error = "palette image without PLTE";
        return false;
    }

    size_t bitsPerPixel = static_cast<size_t>(header.channels) * header.bitDepth;
    size_t rowBytes = (header.width * bitsPerPixel + 7) / 8;
    size_t bytesPerPixel = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
    uint64_t rawSize = uint64_t{header.height} * (rowBytes + 1);
    if (rawSize > compressed.size() * maxDeflateRatio + 64) {
        *error = "image data too short";
        return false;
    }
    std::vector<unsigned char> raw(rawSize);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        *error = "zlib failed to start";
        return false;
    }
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = raw.data();
    stream.avail_out = static_cast<uInt>(raw.size());
    int result = inflate(&stream, Z_FINISH);
    size_t produced = raw.size() - stream.avail_out;
    inflateEnd(&stream);
    if (produced != raw.size() || (result != Z_STREAM_END && result != Z_BUF_ERROR)) {
        *error = produced != raw.size() ? "image data too short" : "damaged image data";
        return false;
    }
    if (!Unfilter(raw.data(), header.height, rowBytes, bytesPerPixel, error)) {
        return false;
    }

    image->width = static_cast<int>(header.width);
    image->height = static_cast<int>(header.height);
    image->pixels.resize(static_cast<size_t>(header.width) * header.height);
    bool isPalette = header.colourType == 3;
    for (uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* row = raw.data() + y * (rowBytes + 1) + 1;
        for (uint32_t x = 0; x < header.width; ++x) {
            size_t first = static_cast<size_t>(x) * header.channels;
            uint32_t pixel;
            if (isPalette) {
                unsigned index = Sample(row, x, header.bitDepth, false);
                if (index >= palette.size()) {
                    *error = "palette index out of range";
                    return false;
                }
                pixel = palette[index];
            } else if (header.channels <= 2) {
                unsigned grey = Sample(row, first, header.bitDepth, true);
                pixel = (grey << 16) | (grey << 8) | grey;
            } else {
                pixel = (Sample(row, first, header.bitDepth, true) << 16) |
                        (Sample(row, first + 1, header.bitDepth, true) << 8) |
                        Sample(row, first + 2, header.bitDepth, true);
            }
            image->pixels[static_cast<size_t>(y) * header.width + x] = pixel;
        }
    }
    return true;
}

bool ReadFile(const std::string& path, Image* image, std::string* error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    fclose(file);
    return Decode(bytes.data(), bytes.size(), image, error);
}

} // namespace png
