// PlaySoundA and the stand-in's one-voice mixer (placeholder).
#include "platform/standin.h"

BOOL WINAPI PlaySoundA(LPCSTR, HMODULE, DWORD) {
    return TRUE;
}
