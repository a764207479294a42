// The SDL host's audio device, as the rest of the host sees it.
#pragma once

#include "platform/controls/mute.h"

namespace sdlhost {

// Called by the host while the program waits out its first frame: opens the audio device
// (paused, silent) unless it has been tried already, so that the first sound, at the start of
// play, does not wait for the device. Opening one takes milliseconds, and finding there is none
// as long.
void PrepareSoundDevice();

// Called by the host on the sound key (M): mutes or unmutes what plays, and what plays later
// (controls::ToggleMute). noSound, changing nothing, without a device (--mute, or none could be
// opened).
controls::SoundToggle ToggleMute();

// Called by the host as the program stands still (paused or minimised) and as it goes on: the
// device stops taking samples after a short fade, and goes on from where it stopped.
void HoldSound(bool held);

} // namespace sdlhost
