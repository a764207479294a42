// The SDL2 host's audio output: one SDL audio device, opened when the first sound starts, whose
// callback pulls samples from the mixer's voice.
#include "platform/host.h"
#include "platform/sound/sound_mixer.h"
#include "platform/controls/command_line.h"
#include "platform/controls/mute.h"
#include "platform/sdl/sound_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <dlfcn.h>

namespace {

enum class DeviceState { closed, open, unavailable };

DeviceState deviceState = DeviceState::closed;
// About 23 ms: short enough that a jingle cuts the music without a noticeable lag.
constexpr Uint16 bufferSamples = 512;
SDL_AudioDeviceID device = 0;
// Shared with the audio thread: touched only under the device lock, which SDL also holds
// around each callback.
standin::Voice voice;

// Buffers the callback has filled with the voice silent, for the close to see the fade go out;
// under the device lock too.
unsigned silentBuffers = 0;

// What the output is turned down to for the sound key (controls::Muted) and while the program
// stands still: the gain moves a step a sample, 0 to fadeSamples, towards where it is turned, so
// that neither clicks. Under the device lock once the device is open.
bool held = false;
standin::OutputLevel level;
// Buffers the callback has ended with the gain at 0, for the hold to see the fade go out.
unsigned quietBuffers = 0;

void SDLCALL FillAudio(void*, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    size_t count = static_cast<size_t>(length) / sizeof(int16_t);
    // The voice moves on whatever the gain: muted, it keeps its place in the music.
    standin::RenderVoice(&voice, samples, count);
    if (!voice.playing && voice.fadeLeft == 0) {
        ++silentBuffers;
    }
    if (standin::ApplyOutputLevel(&level, controls::Muted() || held, samples, count)) {
        ++quietBuffers;
    }
}

// Waits, while the callback keeps running, until it has filled `buffers` buffers more that
// satisfy what counts them, and one buffer's time for the device to play them; a device that
// stops taking buffers holds it no longer than 250 ms.
void WaitForBuffers(const unsigned* counter, unsigned buffers) {
    SDL_LockAudioDevice(device);
    unsigned before = *counter;
    SDL_UnlockAudioDevice(device);
    constexpr Uint32 bufferMs =
        (bufferSamples * 1000 + standin::soundRate - 1) / standin::soundRate;
    constexpr Uint32 longestWaitMs = 250;
    for (Uint32 waited = 0; waited < longestWaitMs; ++waited) {
        SDL_LockAudioDevice(device);
        bool done = *counter - before >= buffers;
        SDL_UnlockAudioDevice(device);
        if (done) {
            break;
        }
        SDL_Delay(1);
    }
    SDL_Delay(bufferMs);
}

// Without a sound card ALSA writes lines of its own to stderr before SDL reports the failure,
// which vod says in one line. SDL loads ALSA when it starts its audio: loaded first, the same
// library takes a handler that keeps quiet. Nothing happens where there is no ALSA.
void KeepQuiet(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    auto setHandler =
        reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(KeepQuiet);
    }
    // Kept loaded: SDL's own dlopen then finds this instance, with the handler set.
}

// Opens the device once. When there is none (no sound server, no card, a driver named in
// SDL_AUDIODRIVER that does not exist) the game plays on without sound, and later calls do not
// try again: a failing open can take a noticeable time, and the game starts a sound per screen.
bool DeviceReady() {
    if (deviceState != DeviceState::closed) {
        return deviceState == DeviceState::open;
    }
    deviceState = DeviceState::unavailable;
    if (controls::HostOptions().mute) {
        return false;
    }
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "vod: playing without sound: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = standin::soundRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = FillAudio;
    // No changes allowed: SDL converts our one format to whatever the device takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        fprintf(stderr, "vod: playing without sound: %s\n", SDL_GetError());
        // The audio subsystem stays up, idle, until the process ends: quitting it now would wait
        // for SDL's device hot-plug thread to finish a sleep of 100 ms, a freeze as play starts.
        return false;
    }
    deviceState = DeviceState::open;
    level.gain = controls::Muted() ? 0 : standin::fadeSamples;
    return true;
}

// A sound cut off mid-wave clicks, and music is playing whenever Escape quits: the voice fades
// out first, and the device plays the fade before it goes. Waits only while something sounds:
// until the callback has filled two buffers after it (the first may hold the fade's end), which
// the device then has been given, and one buffer's time more for it to play them.
void FadeOutBeforeClosing() {
    SDL_LockAudioDevice(device);
    bool sounding = voice.playing;
    standin::StopVoice(&voice);
    SDL_UnlockAudioDevice(device);
    if (sounding) {
        WaitForBuffers(&silentBuffers, 2);
    }
}

// Whether the host paused the device for the program standing still.
bool pausedForHold = false;

} // namespace

namespace sdlhost {

void PrepareSoundDevice() {
    DeviceReady();
}

controls::SoundToggle ToggleMute() {
    bool available = deviceState != DeviceState::unavailable && !controls::HostOptions().mute;
    if (deviceState == DeviceState::open) {
        SDL_LockAudioDevice(device);
    }
    controls::SoundToggle toggle = controls::ToggleMute(available);
    if (deviceState == DeviceState::open) {
        // A device that plays nothing yet (paused until the first sound) needs no fade.
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING) {
            level.gain = controls::Muted() ? 0 : standin::fadeSamples;
        }
        SDL_UnlockAudioDevice(device);
    }
    return toggle;
}

void HoldSound(bool hold) {
    if (deviceState != DeviceState::open) {
        return;
    }
    if (hold && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING) {
        SDL_LockAudioDevice(device);
        held = true;
        SDL_UnlockAudioDevice(device);
        // Turned down first (the buffer that ends at 0, and the next), then stopped.
        WaitForBuffers(&quietBuffers, 2);
        SDL_PauseAudioDevice(device, 1);
        pausedForHold = true;
    } else if (!hold && pausedForHold) {
        SDL_LockAudioDevice(device);
        held = false;
        SDL_UnlockAudioDevice(device);
        SDL_PauseAudioDevice(device, 0);
        pausedForHold = false;
    }
}

} // namespace sdlhost

void HostPlaySound(const standin::SoundClip* clip, bool loop) {
    if (!DeviceReady()) {
        return;
    }
    SDL_LockAudioDevice(device);
    if (clip != nullptr) {
        standin::StartVoice(&voice, *clip, loop);
    } else {
        standin::StopVoice(&voice);
    }
    SDL_UnlockAudioDevice(device);
    // The device opens paused, so that its first buffer already begins with the first sound.
    SDL_PauseAudioDevice(device, 0);
}

void HostResetSound() {
    if (deviceState != DeviceState::open) {
        return;
    }
    SDL_LockAudioDevice(device);
    standin::StopVoice(&voice);
    SDL_UnlockAudioDevice(device);
}

void HostCloseSound() {
    if (deviceState == DeviceState::open) {
        FadeOutBeforeClosing();
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device = 0;
        standin::StopVoice(&voice);
        held = false;
        pausedForHold = false;
    }
    if (deviceState != DeviceState::unavailable) {
        deviceState = DeviceState::closed;
    }
}
