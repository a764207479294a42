// Scaling the field for a host's window so that the pixels stay honest at every size: at a
// whole multiple each pixel is repeated; at any other size each window pixel is the area average
// of the field pixels it covers. Between multiples that is the same picture as repeating the
// pixels to the next whole multiple and box-filtering that down to the window: each window pixel
// is sharp where it falls inside one field pixel and a blend only where it straddles an edge, so
// strokes keep their width instead of coming out 1 or 2 pixels wide at random as with nearest
// neighbour. Below the field's size the average keeps thin strokes that sampling would drop.
#include "platform/field/field_scaling.h"

#include "platform/host.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace standin {

namespace {

constexpr int fieldWidth = framebufferWidth;
constexpr int fieldHeight = framebufferHeight;
// Weights are in 1/256: a channel times its weight, summed, stays below 65,536, so red and blue
// share one 32-bit sum without spilling into each other.
constexpr int weightOne = 256;

// For each target pixel along one axis: the first source pixel it covers and the weight of each
// source pixel from there on, in 1/256 of the target pixel, summing to exactly 256.
struct AxisTaps {
    int sourceSize = 0;
    int targetSize = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> start; // index into weights
    std::vector<int> weights;
};

void BuildTaps(int sourceSize, int targetSize, AxisTaps* taps) {
    if (taps->sourceSize == sourceSize && taps->targetSize == targetSize) {
        return;
    }
    taps->sourceSize = sourceSize;
    taps->targetSize = targetSize;
    taps->first.assign(static_cast<size_t>(targetSize), 0);
    taps->count.assign(static_cast<size_t>(targetSize), 0);
    taps->start.assign(static_cast<size_t>(targetSize), 0);
    taps->weights.clear();
    // In units of 1/targetSize of a source pixel, target pixel t covers
    // [t * sourceSize, (t + 1) * sourceSize) and source pixel s covers
    // [s * targetSize, (s + 1) * targetSize).
    for (int t = 0; t < targetSize; ++t) {
        long begin = static_cast<long>(t) * sourceSize;
        long end = begin + sourceSize;
        int s = static_cast<int>(begin / targetSize);
        auto index = static_cast<size_t>(t);
        taps->first[index] = s;
        taps->start[index] = static_cast<int>(taps->weights.size());
        long covered = 0;
        int given = 0;
        for (; s < sourceSize && static_cast<long>(s) * targetSize < end; ++s) {
            long from = std::max(begin, static_cast<long>(s) * targetSize);
            long to = std::min(end, static_cast<long>(s + 1) * targetSize);
            covered += to - from;
            // Rounded on the running total, so that the weights add up to exactly one.
            int upTo = static_cast<int>((covered * weightOne + sourceSize / 2) / sourceSize);
            taps->weights.push_back(upTo - given);
            given = upTo;
        }
        taps->count[index] = static_cast<int>(taps->weights.size()) - taps->start[index];
    }
}

// The weighted sum of count pixels, step apart, each channel rounded back to 8 bits.
inline uint32_t Blend(const uint32_t* pixels, std::ptrdiff_t step, const int* weights, int count) {
    uint32_t redBlue = 0;
    uint32_t green = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t pixel = pixels[i * step];
        auto weight = static_cast<uint32_t>(weights[i]);
        redBlue += (pixel & 0x00FF00FFu) * weight;
        green += (pixel & 0x0000FF00u) * weight;
    }
    return (((redBlue + 0x00800080u) >> 8) & 0x00FF00FFu) |
           (((green + 0x00008000u) >> 8) & 0x0000FF00u);
}

// Whole multiples: field rows [firstRow, endRow), each pixel repeated times x times.
void Repeat(const uint32_t* field, uint32_t* target, std::ptrdiff_t targetPitch, int times,
            int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
        uint32_t* row = target + y * times * targetPitch;
        const uint32_t* source = field + y * fieldWidth;
        if (times == 1) {
            memcpy(row, source, fieldWidth * sizeof(uint32_t));
            continue;
        }
        uint32_t* out = row;
        for (int x = 0; x < fieldWidth; ++x) {
            for (int i = 0; i < times; ++i) {
                *out++ = source[x];
            }
        }
        for (int i = 1; i < times; ++i) {
            memcpy(row + i * targetPitch, row, static_cast<size_t>(fieldWidth) * times * 4);
        }
    }
}

} // namespace

void ScaleFieldRows(const uint32_t* field, uint32_t* target, int targetPitch, int width, int height,
                    int firstRow, int endRow, int* firstTarget, int* endTarget) {
    if (width % fieldWidth == 0 && height == width / fieldWidth * fieldHeight) {
        int times = width / fieldWidth;
        Repeat(field, target, targetPitch, times, firstRow, endRow);
        *firstTarget = firstRow * times;
        *endTarget = endRow * times;
        return;
    }
    static AxisTaps across;
    static AxisTaps down;
    static std::vector<uint32_t> rows; // the field's rows, each scaled across to width
    BuildTaps(fieldWidth, width, &across);
    BuildTaps(fieldHeight, height, &down);
    rows.resize(static_cast<size_t>(width) * fieldHeight);
    // The target rows that take anything from the changed rows, and the field rows they take.
    int first = height;
    int end = 0;
    int sourceFirst = fieldHeight;
    int sourceEnd = 0;
    for (int y = 0; y < height; ++y) {
        auto i = static_cast<size_t>(y);
        int from = down.first[i];
        int to = from + down.count[i];
        if (from < endRow && to > firstRow) {
            first = std::min(first, y);
            end = y + 1;
            sourceFirst = std::min(sourceFirst, from);
            sourceEnd = std::max(sourceEnd, to);
        }
    }
    *firstTarget = first;
    *endTarget = std::max(first, end);
    for (int y = sourceFirst; y < sourceEnd; ++y) {
        const uint32_t* source = field + y * fieldWidth;
        uint32_t* out = rows.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            auto i = static_cast<size_t>(x);
            out[x] = Blend(source + across.first[i], 1, &across.weights[across.start[i]],
                           across.count[i]);
        }
    }
    for (int y = first; y < end; ++y) {
        auto i = static_cast<size_t>(y);
        const int* weights = &down.weights[down.start[i]];
        const uint32_t* column = rows.data() + static_cast<std::ptrdiff_t>(down.first[i]) * width;
        uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        if (down.count[i] == 1) {
            memcpy(out, column, static_cast<size_t>(width) * sizeof(uint32_t));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            out[x] = Blend(column + x, width, weights, down.count[i]);
        }
    }
}

void ScaleField(const uint32_t* field, uint32_t* target, int targetPitch, int width, int height) {
    int first = 0;
    int end = 0;
    ScaleFieldRows(field, target, targetPitch, width, height, 0, fieldHeight, &first, &end);
}

} // namespace standin
