// The stand-in's sound service: PlaySoundA's one voice, and what the headless host records of it.
#pragma once

#include "platform/declarations/win32_standin.h"

#include <cstdio>
#include <string>
#include <vector>

namespace standin {

// Called by vod-headless at start: each PlaySoundA call is logged there as "MS RESOURCE FLAGS"
// (RESOURCE "#202" for an integer id, else the name as passed; FLAGS in hex, e.g. 0x4000D).
// nullptr: no log.
void SetSoundLog(FILE* log);

// Called by vod-headless and tests after a run: mixes what would have been heard from virtual
// time 0 to endMs into a WAVE file. False if the file cannot be written, or if that much sound
// does not fit in one WAVE file (about 27 hours).
bool WriteHeardSound(const std::string& path, DWORD endMs);

// Called by vod's main once WinMain has returned, and by tests: fades out what still plays and
// closes the audio device if one is open, so that what it played is complete and ends without a
// click (the SDL "disk" driver writes its file on close). A later PlaySoundA opens it again.
// Nothing to do on the headless host.
void CloseSoundOutput();

// Tests: a WAVE resource that PlaySoundA finds before the embedded ones. name is a string,
// compared without regard to case, or an integer id (MAKEINTRESOURCE). The bytes are copied and
// kept until ResetSound; a later one of the same name hides an earlier one.
void AddTestWave(LPCSTR name, const std::vector<unsigned char>& bytes);

// Tests: stop the sound, forget the recorded calls and the test WAVEs, and drop the sound log.
void ResetSound();

} // namespace standin
