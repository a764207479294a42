// Placing the field in a host's output, and a window of the field's size on a screen.
#include "platform/field/field_placement.h"

#include "platform/field/field_size.h"

#include <algorithm>
#include <cmath>

namespace standin {

Placement FieldPlacement(int outputWidth, int outputHeight) {
    constexpr long fieldWidth = framebufferWidth;
    constexpr long fieldHeight = framebufferHeight;
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    long width;
    long height;
    if (outputWidth * fieldHeight <= outputHeight * fieldWidth) {
        // Narrower than the field's aspect: full width, bars above and below.
        width = outputWidth;
        height = std::max(1L, (outputWidth * fieldHeight + fieldWidth / 2) / fieldWidth);
    } else {
        height = outputHeight;
        width = std::max(1L, (outputHeight * fieldWidth + fieldHeight / 2) / fieldHeight);
    }
    if (width > fieldWidth * largestFieldScale) {
        width = static_cast<long>(fieldWidth * largestFieldScale);
        height = static_cast<long>(fieldHeight * largestFieldScale);
    }
    return Placement{static_cast<int>((outputWidth - width) / 2),
                     static_cast<int>((outputHeight - height) / 2), static_cast<int>(width),
                     static_cast<int>(height)};
}

double StartScale(double displayScale, const Placement& usable) {
    double suits = std::floor(usable.height * 0.6 / framebufferHeight * 2) / 2;
    return std::max({1.0, displayScale, suits});
}

Placement FitWindow(int x, int y, int clientWidth, int clientHeight, double scale,
                    const Placement& usable, int frameX, int frameY, double* fittedScale) {
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    double fits = std::min(static_cast<double>(usable.width - frameX) / clientWidth,
                           static_cast<double>(usable.height - frameY) / clientHeight);
    scale = std::max(std::min(scale, fits), 0.1);
    *fittedScale = scale;
    int width = static_cast<int>(std::lround(clientWidth * scale));
    int height = static_cast<int>(std::lround(clientHeight * scale));
    // The outer corner as asked where the whole window lies on the usable area; else as near
    // to it as the area lets.
    int outerX =
        std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.width - frameX - width));
    int outerY =
        std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.height - frameY - height));
    return Placement{outerX, outerY, width, height};
}

} // namespace standin
