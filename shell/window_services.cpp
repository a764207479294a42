// Holds the game window's handle, shared by the shell that creates it and the core's timer start.
#include "shell/window_services.h"

HWND gameWindow = nullptr;
HINSTANCE gameInstance = nullptr;
