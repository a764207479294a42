// The stand-in's sound service: PlaySoundA's one voice, and what the headless host records of it.
#pragma once

#include "platform/win32_standin.h"

#include <cstdio>
#include <string>

namespace standin {

// Called by vod-headless at start: each PlaySoundA call is logged there as "MS RESOURCE FLAGS"
// (RESOURCE "#202" for an integer id, else the name as passed; FLAGS in hex, e.g. 0x4000D).
// nullptr: no log.
void SetSoundLog(FILE* log);

// Called by vod-headless and tests after a run: mixes what would have been heard from virtual
// time 0 to endMs into a WAVE file. False if the file cannot be written.
bool WriteHeardSound(const std::string& path, DWORD endMs);

} // namespace standin
