// PlaySoundA: finds the WAVE resource, logs and traces the call, and hands the sound to the
// host's output.
#include "platform/host.h"
#include "platform/sound/sound_mixer.h"
#include "platform/standin.h"

#include <cctype>
#include <cstring>

namespace standin {

bool (*findTestWave)(LPCSTR name, ResourceData* found) = nullptr;

std::string ResourceKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        std::string key = "#";
        key += std::to_string(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)));
        return key;
    }
    std::string key = name;
    for (char& c : key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

} // namespace standin

namespace {

using standin::ResourceKey;

bool FindWave(LPCSTR name, standin::ResourceData* found) {
    if (standin::findTestWave != nullptr && standin::findTestWave(name, found)) {
        return true;
    }
    return standin::FindResourceData("WAVE", name, found);
}

// The resource as the log shows it: #id, or the name as passed.
std::string LoggedName(LPCSTR sound) {
    if (sound == nullptr) {
        return "NULL";
    }
    if (IS_INTRESOURCE(sound)) {
        return ResourceKey(sound);
    }
    return sound;
}

std::string TracedName(LPCSTR sound) {
    if (sound == nullptr || IS_INTRESOURCE(sound)) {
        return LoggedName(sound);
    }
    return standin::QuoteGbk(sound, static_cast<int>(std::strlen(sound)));
}

// Only resources can be played: the stand-in reads no files and knows no aliases or in-memory
// images, so a file name, an alias or SND_MEMORY alone counts as a sound that cannot be found.
bool FindPlayableSound(LPCSTR sound, DWORD flags, standin::SoundClip* clip) {
    if ((flags & SND_RESOURCE) != SND_RESOURCE) {
        return false;
    }
    standin::ResourceData wave;
    return FindWave(sound, &wave) && standin::ParseWave(wave.bytes, wave.size, clip);
}

} // namespace

// Called by the game's sound operations at the start of play and on the end screens. Every call
// returns at once: the sound plays on in the host's output. Each call first cuts the sound
// playing; what plays instead is the mixer's choice (standin::ChooseSound), the default sound
// for one that is missing or unreadable. Synchronous play is not offered: a call without
// SND_ASYNC plays asynchronously too.
BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    standin::Trace("PlaySoundA %s 0x%X", TracedName(sound).c_str(), flags);
    if (FILE* log = standin::soundLogFile) {
        fprintf(log, "%u %s 0x%X\n", HostNow(), LoggedName(sound).c_str(), flags);
        fflush(log);
    }

    standin::SoundClip clip;
    bool found = sound != nullptr && FindPlayableSound(sound, flags, &clip);
    standin::SoundToPlay toPlay =
        standin::ChooseSound(sound != nullptr, found ? &clip : nullptr, (flags & SND_LOOP) != 0,
                             (flags & SND_NODEFAULT) != 0);
    HostPlaySound(toPlay.clip, toPlay.loop);
    return toPlay.played ? TRUE : FALSE;
}
