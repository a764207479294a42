// The signs' state and layout.
#include "platform/controls/signs.h"

#include "platform/controls/pause.h"
#include "platform/field/field_size.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace controls {

namespace {

// Chooses which sign shows and works out its size and place. ShowBriefSign stores a text with its
// deadline; WantedSign, asked at each present, returns it until then and afterwards falls back to
// the pause state. SignFontHeight and LayOutSign scale lengths given for the field's own height to
// the picture's.
constexpr int fieldHeight = standin::framebufferHeight;
constexpr std::chrono::milliseconds briefSignTime{1500};

std::u32string briefSign;
std::chrono::steady_clock::time_point briefSignUntil;

int Scaled(double length, double scale, int least) {
    return std::max(least, static_cast<int>(std::lround(length * scale)));
}

} // namespace

void ShowBriefSign(std::u32string_view text) {
    briefSign = text;
    briefSignUntil = std::chrono::steady_clock::now() + briefSignTime;
}

void ClearSigns() {
    briefSign.clear();
}

std::u32string_view WantedSign() {
    if (!briefSign.empty() && std::chrono::steady_clock::now() < briefSignUntil) {
        // The view points into briefSign, so it holds only until that string is next changed.
        return briefSign;
    }
    briefSign.clear();
    if (StandingStill() && PausedByPlayer()) {
        return pausedSign;
    }
    return {};
}

int SignFontHeight(int pictureHeight) {
    return Scaled(26, pictureHeight / static_cast<double>(fieldHeight), 12);
}

SignBox LayOutSign(int textWidth, int cellHeight, int pictureWidth, int pictureHeight) {
    double scale = pictureHeight / static_cast<double>(fieldHeight);
    int padding = Scaled(12, scale, 4);
    SignBox box;
    box.rim = Scaled(2, scale, 1);
    box.width = std::min(pictureWidth, textWidth + 2 * padding);
    box.height = std::min(pictureHeight, cellHeight + 2 * padding);
    box.left = (pictureWidth - box.width) / 2;
    // The box's middle goes 62% of the way down the picture. The height was capped above, so the
    // upper limit is never below 0, as std::clamp requires.
    box.top = std::clamp(static_cast<int>(std::lround(pictureHeight * 0.62)) - box.height / 2, 0,
                         pictureHeight - box.height);
    box.textLeft = box.left + (box.width - textWidth) / 2;
    box.textTop = box.top + (box.height - cellHeight) / 2;
    return box;
}

} // namespace controls
