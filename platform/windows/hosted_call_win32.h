// How the Windows host stands between the game and Win32: the game's objects call Win32 through
// import pointers (__imp__Name@N), and the link (platform/CMakeLists.txt, --wrap) points each
// hosted call's references at the host's pointer instead, __wrap__imp__Name@N. The host reaches
// the real call through __real__imp__Name@N, which is Windows' own import pointer. --wrap applies
// to every object of the link, the host's own and the C runtime's too: the host always calls the
// real function through its real pointer, and a hosted call behaves as the plain one wherever
// the game's window is not concerned (the C runtime's Sleep, the font lookup's screen DC).
#pragma once

#include "platform/windows_api.h"

// VOD_HOSTED_CALL(Name, N): declares realName, the real Win32 call, and hostedName, the pointer
// the game's calls of Name go through; N is the stdcall argument size, in the list of
// platform/CMakeLists.txt (a wrong size is a link error). The service that hosts the call defines
// hostedName once: decltype(&::Name) const hostedName = &HostName;
#define VOD_HOSTED_CALL(name, size)                                                                \
    extern "C" decltype(&::name) const real##name asm("___real__imp__" #name "@" #size);           \
    extern "C" decltype(&::name) const hosted##name asm("___wrap__imp__" #name "@" #size)

VOD_HOSTED_CALL(GetTickCount, 0);
VOD_HOSTED_CALL(Sleep, 4);
VOD_HOSTED_CALL(PeekMessageA, 20);
VOD_HOSTED_CALL(GetAsyncKeyState, 4);
VOD_HOSTED_CALL(CreateWindowExA, 48);
VOD_HOSTED_CALL(GetDC, 4);
VOD_HOSTED_CALL(ReleaseDC, 8);
VOD_HOSTED_CALL(BeginPaint, 8);
VOD_HOSTED_CALL(EndPaint, 8);
VOD_HOSTED_CALL(GdiFlush, 0);
VOD_HOSTED_CALL(SelectObject, 8);
VOD_HOSTED_CALL(PlaySoundA, 12);
VOD_HOSTED_CALL(ShowCursor, 4);
VOD_HOSTED_CALL(Ellipse, 20);
VOD_HOSTED_CALL(TextOutW, 20);
