// PlaySoundA and the stand-in's one-voice mixer (placeholder).
#include "platform/sound.h"
#include "platform/standin.h"

namespace standin {
void SetSoundLog(FILE*) {}
bool WriteHeardSound(const std::string&, DWORD) {
    return false;
}
} // namespace standin

BOOL WINAPI PlaySoundA(LPCSTR, HMODULE, DWORD) {
    return TRUE;
}
