// The browser host's sound: the page plays each clip through Web Audio, looped sample-exactly by
// the audio buffer itself. The clips' samples stay in the program's memory; the page converts
// each clip once and keeps it until HostResetSound.
#include "platform/host.h"
#include "platform/sound/sound_mixer.h"

#include <emscripten.h>

namespace {

EM_JS(void, PagePlay, (const void* samples, int count, int rate, int loop),
      { vodHost.playSound(HEAP16, samples >> 1, count, rate, loop != 0); });
EM_JS(void, PageStop, (), { vodHost.stopSound(); });
EM_JS(void, PageForgetSounds, (), { vodHost.forgetSounds(); });

} // namespace

// Called by PlaySoundA: the new sound replaces the old one.
void HostPlaySound(const standin::SoundClip* clip, bool loop) {
    if (clip == nullptr) {
        PageStop();
        return;
    }
    PagePlay(clip->samples, static_cast<int>(clip->sampleCount), standin::soundRate, loop ? 1 : 0);
}

void HostResetSound() {
    PageStop();
    PageForgetSounds();
}

void HostCloseSound() {
    PageStop();
}
