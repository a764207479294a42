// The program's icon set for the SDL host's window, read from its PNG files with libpng.
#include "platform/sdl/window_icons_sdl.h"

#include <png.h>

namespace sdlhost {

namespace {

std::span<const IconFile> programIcons;

// One PNG file as 0xAARRGGBB pixels with straight alpha, as window systems take icons. False when
// libpng cannot read it.
bool Decode(const IconFile& file, standin::CursorImage* icon) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.begin,
                                         static_cast<size_t>(file.end - file.begin)) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    icon->width = static_cast<int>(image.width);
    icon->height = static_cast<int>(image.height);
    icon->argb.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < icon->argb.size(); ++i) {
        const unsigned char* pixel = &rgba[i * 4];
        icon->argb[i] = uint32_t{pixel[3]} << 24 | uint32_t{pixel[0]} << 16 |
                        uint32_t{pixel[1]} << 8 | pixel[2];
    }
    return true;
}

} // namespace

void SetProgramIcons(std::span<const IconFile> files) {
    programIcons = files;
}

std::vector<standin::CursorImage> DecodeProgramIcons() {
    std::vector<standin::CursorImage> icons;
    for (const IconFile& file : programIcons) {
        standin::CursorImage icon;
        if (Decode(file, &icon)) {
            icons.push_back(std::move(icon));
        }
    }
    return icons;
}

} // namespace sdlhost
