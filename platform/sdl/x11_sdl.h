// What the SDL host does on X11 itself, where SDL 2 leaves it undone: a lost connection ends the
// game at once, fullscreen works without a window manager, and the window has every size of its
// icon.
#pragma once

#include "platform/host.h"

#include <SDL.h>

#include <vector>

namespace sdlhost {

// Called by HostOpenWindow once the video driver is up: when the connection to the X server
// breaks (the server goes away, or a desktop's force-quit kills the client), whichever thread
// sees it writes one line and ends the process with status 1, instead of Xlib's own exit, which
// runs the program's exit handlers with the connection gone.
void EndOnLostX11Connection();

// Whether a window manager looks after the window: one that answers fullscreen requests. Always
// true off X11, where the compositor does.
bool WindowManagerRunning(SDL_Window* window);

// Called by the host before it shows its window: the frame the window manager will draw around
// it (left and right together, top and bottom together), asked of it by _NET_REQUEST_FRAME_EXTENTS
// so that the window can be fitted to the screen with its frame before it is seen. False off
// X11, without a window manager, or when none answers within a tenth of a second.
bool FrameOfUnmappedWindow(SDL_Window* window, int* frameX, int* frameY);

// Called by HostSetIcon with the program's icon set: the window's _NET_WM_ICON holds every image,
// for panels and switchers to take the size they show (SDL sets one). False off X11.
bool SetX11WindowIcons(SDL_Window* window, const std::vector<standin::CursorImage>& icons);

} // namespace sdlhost
