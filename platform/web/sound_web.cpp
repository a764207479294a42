// The browser host's sound: the page plays each clip through Web Audio, looped sample-exactly by
// the audio buffer itself, one voice at a time, with the stand-in mixer's fade wherever a sound
// is cut or replaced. The clips' samples stay in the program's memory; the page converts each
// clip once and keeps it until HostResetSound. The sound key's switch (platform/controls/mute.h)
// and standing still turn the page's output level down and up over the same fade.
#include "platform/controls/mute.h"
#include "platform/controls/signs.h"
#include "platform/host.h"
#include "platform/web/host_web.h"
#include "platform/sound/sound_mixer.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

namespace {

EM_JS(void, PagePlay, (const void* samples, int count, int rate, int loop, int fadeSamples),
      { Module.page.sound.play(HEAP16, samples >> 1, count, rate, loop, fadeSamples / rate); });
EM_JS(void, PageStop, (int fadeSamples, int rate), { Module.page.sound.stop(fadeSamples / rate); });
EM_JS(void, PageForgetSounds, (), { Module.page.sound.forget(); });
// 1 when the browser has Web Audio at all.
EM_JS(int, PageHasSoundOutput, (), { return Module.page.sound.available() ? 1 : 0; });
// The output's level: quiet (muted or held) turns it down over fade seconds, and held also stops
// the audio clock, so that the music keeps its place.
EM_JS(void, PageSetOutput, (int quiet, int held, int fadeSamples, int rate),
      { Module.page.sound.setOutput(quiet, held, fadeSamples / rate); });

bool held = false;

void SetOutput() {
    PageSetOutput(controls::Muted() || held ? 1 : 0, held ? 1 : 0, standin::fadeSamples,
                  standin::soundRate);
}

} // namespace

void webhost::ToggleMute() {
    controls::ShowBriefSign(
        controls::SignOfToggle(controls::ToggleMute(PageHasSoundOutput() != 0)));
    SetOutput();
    ShowSign();
    ShowControlsState();
}

void webhost::HoldSound(bool hold) {
    held = hold;
    SetOutput();
}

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
