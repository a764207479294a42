// The signs a host shows over the field (paused, muted...), for every host: what they say, when
// they show, and where their box goes on a picture of any size. Each host draws them with its own
// text rendering, over the picture on the screen and never into it.
#pragma once

#include <cstdint>
#include <string_view>

namespace controls {

inline constexpr std::u32string_view pausedSign = U"暂停 / Paused";
inline constexpr std::u32string_view mutedSign = U"静音 / Muted";
inline constexpr std::u32string_view soundOnSign = U"取消静音 / Sound on";
inline constexpr std::u32string_view noSoundSign = U"无声 / No sound";

// Called by a host as the player toggles the sound: a brief sign, shown for a moment over the
// pause sign if there is one.
void ShowBriefSign(std::u32string_view text);
// Called by a host as its window closes: no brief sign is left.
void ClearSigns();
// Called by a host's presentation at each present: the text of the sign to show now, empty for
// none. A brief sign shows for 1.5 s; otherwise the pause sign shows while the game stands still
// because the player paused it (controls/pause.h).
std::u32string_view WantedSign();

// The sign's look: Kai, the game's own brush script ("楷书" in GBK), which every stand-in face for
// it draws in Chinese and Latin letters alike; light text on a dark box with a light rim
// (0x00RRGGBB).
inline constexpr const char* signFaceGbk = "\xBF\xAC\xCA\xE9";
constexpr uint32_t signGround = 0x202020;
constexpr uint32_t signRim = 0xE0E0E0;
constexpr uint32_t signInk = 0xFFFFFF;

// The height a host asks of the sign's font (as CreateFontA takes it) on a picture that tall.
int SignFontHeight(int pictureHeight);

// The sign's box on a picture, sized with the field and centred in it between the bricks and the
// paddle, and where its text goes: all in the picture's pixels.
struct SignBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int rim = 0;
    int textLeft = 0;
    int textTop = 0;
};
// Called by a host's presentation once it has measured the text in its font: its width and the
// font's cell height, in pixels.
SignBox LayOutSign(int textWidth, int cellHeight, int pictureWidth, int pictureHeight);

} // namespace controls
