// The program's frame: the window procedure, the two loops and the clean-up at exit.
#pragma once

#include "platform/windows_api.h"

// The window procedure of the class "WINDCLASS1".
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Called on every way out of the loops: releases the drawing objects, the timer and the surface.
void ReleaseResources();
