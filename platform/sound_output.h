// What PlaySoundA hands the host's audio output, implemented once per host: sound_sdl.cpp plays
// it on an SDL audio device, sound_headless.cpp records it against the virtual clock.
#pragma once

#include "platform/sound_mixer.h"

// Called by PlaySoundA once it has decided what to play: clip replaces the sound playing, or
// nullptr stops it. The clip's samples stay valid until HostResetSound.
void HostPlaySound(const standin::SoundClip* clip, bool loop);

// Called by ResetSound before the test WAVEs are freed: stop playing and forget what was recorded.
void HostResetSound();
