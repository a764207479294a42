// The window-manager services the game names: the game window's and the program's handles.
#pragma once

#include "platform/windows_api.h"

// The game window, created by WinMain. SetUpGame starts the one-second timer on it.
extern HWND gameWindow;

// The program's instance, passed to WinMain: where the sounds, icon and cursor are looked up.
extern HINSTANCE gameInstance;
