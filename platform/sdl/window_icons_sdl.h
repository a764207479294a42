// The program's own icon set for the SDL host's window: PNG images it carries, every size a task
// bar or switcher may pick from.
#pragma once

#include "platform/host.h"

#include <span>
#include <vector>

namespace sdlhost {

// A PNG file in the program's read-only data: its bytes from begin to end.
struct IconFile {
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;
};

// Called by vod's main before WinMain with the game's icon set: the window then shows those
// images, all of them, instead of the window class's one icon (HostSetIcon). The files stay the
// caller's and must outlive the window.
void SetProgramIcons(std::span<const IconFile> files);

// Called by HostSetIcon: the program's icons decoded, in the order given; empty when it gave none,
// and without any that cannot be read.
std::vector<standin::CursorImage> DecodeProgramIcons();

// Defined by the icon set vod carries (game_icons_sdl.cpp): the menu icons of the packages, drawn
// at build time, 16 to 256 pixels.
std::span<const IconFile> GameIconFiles();

} // namespace sdlhost
