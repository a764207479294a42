// The browser host's sound: the page plays each clip through Web Audio, looped sample-exactly by
// the audio buffer itself, one voice at a time, with the stand-in mixer's fade wherever a sound
// is cut or replaced. The clips' samples stay in the program's memory; the page converts each
// clip once and keeps it until HostResetSound.
#include "platform/host.h"
#include "platform/sound/sound_mixer.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

namespace {

EM_JS(void, PagePlay, (const void* samples, int count, int rate, int loop, int fadeSamples),
      { Module.page.sound.play(HEAP16, samples >> 1, count, rate, loop, fadeSamples / rate); });
EM_JS(void, PageStop, (int fadeSamples, int rate), { Module.page.sound.stop(fadeSamples / rate); });
EM_JS(void, PageForgetSounds, (), { Module.page.sound.forget(); });

} // namespace

// Called by PlaySoundA: the new sound replaces the old one, which fades out first.
void HostPlaySound(const standin::SoundClip* clip, bool loop) {
    if (clip == nullptr) {
        PageStop(standin::fadeSamples, standin::soundRate);
        return;
    }
    if (!loop) {
        webhost::ScreenStarts();
    }
    PagePlay(clip->samples, static_cast<int>(clip->sampleCount), standin::soundRate, loop ? 1 : 0,
             standin::fadeSamples);
}

// Called by the tests' sound reset: stops at once and forgets the converted clips.
void HostResetSound() {
    PageStop(0, standin::soundRate);
    PageForgetSounds();
}

// Called by main once WinMain has returned: what still plays fades out.
void HostCloseSound() {
    PageStop(standin::fadeSamples, standin::soundRate);
}
