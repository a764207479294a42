// Scaling and centring of the field in a host's output.
#include "platform/field/field_placement.h"

#include "platform/host.h"

#include <algorithm>

namespace standin {

Placement FieldPlacement(int outputWidth, int outputHeight) {
    constexpr int fieldWidth = standin::framebufferWidth;
    constexpr int fieldHeight = standin::framebufferHeight;
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    int width;
    int height;
    int whole = std::min(outputWidth / fieldWidth, outputHeight / fieldHeight);
    if (whole >= 2) {
        width = fieldWidth * whole;
        height = fieldHeight * whole;
    } else if (static_cast<long>(outputWidth) * fieldHeight <=
               static_cast<long>(outputHeight) * fieldWidth) {
        // Narrower than the field's aspect: full width, bars above and below.
        width = outputWidth;
        height = std::max(
            1, static_cast<int>(static_cast<long>(outputWidth) * fieldHeight / fieldWidth));
    } else {
        height = outputHeight;
        width = std::max(
            1, static_cast<int>(static_cast<long>(outputHeight) * fieldWidth / fieldHeight));
    }
    return Placement{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

} // namespace standin
