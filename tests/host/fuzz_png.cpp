// libFuzzer target for the PNG reader that tests use on snapshots and reference images: damaged
// files are refused with a reason, never a crash or a runaway allocation.
#include "platform/headless/png_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    png::Image image;
    std::string error;
    if (png::Decode(data, size, &image, &error)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
            abort();
        }
        for (uint32_t pixel : image.pixels) {
            if (pixel > 0xFFFFFF) {
                abort();
            }
        }
    } else if (error.empty()) {
        abort();
    }
    return 0;
}
