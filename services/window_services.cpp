// Holds the game window's handle, shared by the shell that creates it and the core's timer start.
#include "services/window_services.h"

HWND gameWindow = nullptr;
HINSTANCE gameInstance = nullptr;
