// PNG files through libpng's simplified interface, which keeps its own error handling.
#include "platform/headless/png_file.h"

#include <png.h>

namespace png {

namespace {

// Far more than any picture of the game, little enough that a damaged header cannot ask for
// gigabytes.
constexpr uint64_t maxPixels = 1 << 24;

} // namespace

bool Write(FILE* file, const uint32_t* pixels, int width, int height, int pitch, Channels channels,
           std::string* error) {
    const size_t perPixel = channels == Channels::Rgba ? 4 : 3;
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * perPixel);
    unsigned char* out = bytes.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, out += perPixel) {
            out[0] = static_cast<unsigned char>(row[x] >> 16);
            out[1] = static_cast<unsigned char>(row[x] >> 8);
            out[2] = static_cast<unsigned char>(row[x]);
            if (perPixel == 4) {
                out[3] = static_cast<unsigned char>(row[x] >> 24);
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == Channels::Rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // libpng's fast packing writes a snapshot five times quicker than its default, into a file
    // two fifths larger; the small icons even come out smaller.
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (png_image_write_to_stdio(&image, file, 0, bytes.data(), 0, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, Image* result, std::string* error) {
    *result = Image{};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    if (uint64_t{image.width} * image.height > maxPixels) {
        *error = "the picture is larger than " + std::to_string(maxPixels) + " pixels";
        png_image_free(&image);
        return false;
    }
    // Without a gamma chunk, 16-bit channels are taken to be sRGB like 8-bit ones.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image)); // black, under any alpha
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    result->width = static_cast<int>(image.width);
    result->height = static_cast<int>(image.height);
    result->pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < result->pixels.size(); ++i) {
        const unsigned char* pixel = &bytes[3 * i];
        result->pixels[i] = uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
    }
    return true;
}

} // namespace png
