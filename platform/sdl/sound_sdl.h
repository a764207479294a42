// The SDL host's audio device, as the rest of the host sees it.
#pragma once

namespace sdlhost {

// Called by the host while the program waits out its first frame: opens the audio device
// (paused, silent) unless it has been tried already, so that the first sound, at the start of
// play, does not wait for the device. Opening one takes milliseconds, and finding there is none
// as long.
void PrepareSoundDevice();

} // namespace sdlhost
