// The Windows host's sound: PlaySoundA plays the program's WAVE resources on the platform's
// one-voice mixer (platform/sound/sound_mixer.h), through waveOut on a few short buffers that a
// thread of its own refills. Muting and standing still turn the output down and up without a
// click; --mute opens no device, and without one (a system with no audio) the game plays on
// silently.
#include "platform/controls/command_line.h"
#include "platform/controls/mute.h"
#include "platform/sound/sound_mixer.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

namespace {

enum class DeviceState { closed, open, unavailable };
DeviceState deviceState = DeviceState::closed;

// About 23 ms each: short enough that a jingle cuts the music without a noticeable lag.
constexpr int bufferCount = 4;
constexpr int bufferSamples = 512;
HWAVEOUT device = nullptr;
WAVEHDR headers[bufferCount];
int16_t samples[bufferCount][bufferSamples];
HANDLE bufferDone = nullptr;
HANDLE feeder = nullptr;
volatile LONG stopping = 0;

// Shared with the feeding thread, under the lock.
CRITICAL_SECTION lock;
standin::Voice voice;
standin::OutputLevel level;
bool held = false;
unsigned silentBuffers = 0; // filled with the voice silent
unsigned quietBuffers = 0;  // ended with the output level at silence

void Fill(int index) {
    EnterCriticalSection(&lock);
    standin::RenderVoice(&voice, samples[index], bufferSamples);
    if (!voice.playing && voice.fadeLeft == 0) {
        ++silentBuffers;
    }
    if (standin::ApplyOutputLevel(&level, controls::Muted() || held, samples[index],
                                  bufferSamples)) {
        ++quietBuffers;
    }
    LeaveCriticalSection(&lock);
    waveOutWrite(device, &headers[index], sizeof headers[index]);
}

DWORD WINAPI Feed(void*) {
    while (InterlockedCompareExchange(&stopping, 0, 0) == 0) {
        WaitForSingleObject(bufferDone, INFINITE);
        for (int i = 0; i < bufferCount; ++i) {
            if ((headers[i].dwFlags & WHDR_DONE) != 0 &&
                InterlockedCompareExchange(&stopping, 0, 0) == 0) {
                Fill(i);
            }
        }
    }
    return 0;
}

// Opens the device once; later calls do not try again after a failure.
bool DeviceReady() {
    if (deviceState != DeviceState::closed) {
        return deviceState == DeviceState::open;
    }
    deviceState = DeviceState::unavailable;
    if (controls::HostOptions().mute) {
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = standin::soundRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = standin::soundRate * 2;
    bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (bufferDone == nullptr ||
        waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        return false;
    }
    InitializeCriticalSection(&lock);
    level.gain = controls::Muted() ? 0 : standin::fadeSamples;
    for (int i = 0; i < bufferCount; ++i) {
        headers[i] = WAVEHDR{};
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i]);
        headers[i].dwBufferLength = sizeof samples[i];
        waveOutPrepareHeader(device, &headers[i], sizeof headers[i]);
    }
    deviceState = DeviceState::open;
    for (int i = 0; i < bufferCount; ++i) {
        Fill(i);
    }
    feeder = CreateThread(nullptr, 0, Feed, nullptr, 0, nullptr);
    return true;
}

// Waits until the feeding thread has filled `buffers` more that the counter counts, and the device
// has played what was queued before them; 250 ms at most.
void WaitForBuffers(const unsigned* counter, unsigned buffers) {
    EnterCriticalSection(&lock);
    unsigned before = *counter;
    LeaveCriticalSection(&lock);
    for (int waited = 0; waited < 250; ++waited) {
        EnterCriticalSection(&lock);
        bool done = *counter - before >= buffers;
        LeaveCriticalSection(&lock);
        if (done) {
            break;
        }
        realSleep(1);
    }
    realSleep(bufferCount * bufferSamples * 1000 / standin::soundRate);
}

bool pausedForHold = false;

// The sound PlaySoundA was asked for: the WAVE resource in the module, when it can be played.
bool FindClip(LPCSTR sound, HMODULE module, DWORD flags, standin::SoundClip* clip) {
    if ((flags & SND_RESOURCE) != SND_RESOURCE) {
        return false;
    }
    HRSRC found = FindResourceA(module, sound, "WAVE");
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    return bytes != nullptr && standin::ParseWave(static_cast<const unsigned char*>(bytes),
                                                  SizeofResource(module, found), clip);
}

void Play(const standin::SoundClip* clip, bool loop) {
    if (!DeviceReady()) {
        return;
    }
    EnterCriticalSection(&lock);
    if (clip != nullptr) {
        standin::StartVoice(&voice, *clip, loop);
    } else {
        standin::StopVoice(&voice);
    }
    LeaveCriticalSection(&lock);
}

// PlaySoundA: every call returns at once, the sound playing on in the host's output, and first
// cuts the sound playing; what plays instead is the mixer's choice (standin::ChooseSound), as on
// the stand-in.
BOOL WINAPI HostPlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
    winhost::NoteOtherCall();
    standin::SoundClip clip;
    bool found = sound != nullptr && FindClip(sound, module, flags, &clip);
    standin::SoundToPlay toPlay =
        standin::ChooseSound(sound != nullptr, found ? &clip : nullptr, (flags & SND_LOOP) != 0,
                             (flags & SND_NODEFAULT) != 0);
    Play(toPlay.clip, toPlay.loop);
    return toPlay.played ? TRUE : FALSE;
}

} // namespace

decltype(&::PlaySoundA) const hostedPlaySoundA = &HostPlaySoundA;

namespace winhost {

controls::SoundToggle ToggleMute() {
    bool available = deviceState != DeviceState::unavailable && !controls::HostOptions().mute;
    return controls::ToggleMute(available);
}

void HoldSound(bool hold) {
    if (deviceState != DeviceState::open) {
        return;
    }
    if (hold && !pausedForHold) {
        EnterCriticalSection(&lock);
        held = true;
        LeaveCriticalSection(&lock);
        // Turned down first (the buffer that ends at silence, and the next), then stopped.
        WaitForBuffers(&quietBuffers, 2);
        waveOutPause(device);
        pausedForHold = true;
    } else if (!hold && pausedForHold) {
        EnterCriticalSection(&lock);
        held = false;
        LeaveCriticalSection(&lock);
        waveOutRestart(device);
        pausedForHold = false;
    }
}

void CloseSound() {
    if (deviceState != DeviceState::open) {
        return;
    }
    HoldSound(false);
    EnterCriticalSection(&lock);
    bool sounding = voice.playing;
    standin::StopVoice(&voice);
    LeaveCriticalSection(&lock);
    if (sounding) {
        WaitForBuffers(&silentBuffers, 2);
    }
    InterlockedExchange(&stopping, 1);
    SetEvent(bufferDone);
    WaitForSingleObject(feeder, 1000);
    waveOutReset(device);
    for (WAVEHDR& header : headers) {
        waveOutUnprepareHeader(device, &header, sizeof header);
    }
    waveOutClose(device);
    deviceState = DeviceState::closed;
}

} // namespace winhost
