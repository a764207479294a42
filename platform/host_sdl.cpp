// The SDL2 host: a real window, keyboard, clock and presentation on Linux (placeholder).
#include "platform/standin.h"

#include <SDL.h>

DWORD HostNow() {
    return SDL_GetTicks();
}
DWORD WINAPI GetTickCount() {
    return SDL_GetTicks();
}
void WINAPI Sleep(DWORD milliseconds) {
    SDL_Delay(milliseconds);
}
bool HostOpenWindow(const char*, int, int, std::string* why) {
    *why = "the SDL2 host is not written yet";
    return false;
}
void HostCloseWindow() {}
void HostPoll() {}
void HostPresent() {}
void HostShowCursor(bool) {}
void HostSetIcon(const standin::CursorImage*) {}
void HostSetCursor(const standin::CursorImage*) {}
