// The sound key's switch, for every host: what M did, and whether the sound output is to be
// silent. The voice goes on playing silently while muted, so that the music comes back where it
// would have been by then.
#pragma once

#include <string_view>

namespace controls {

enum class SoundToggle { muted, unmuted, noSound };

// Called by a host on the sound key (HostKey::mute), with whether it has a sound output at all:
// without one (--mute, or no device could be opened) nothing changes and the answer is noSound.
SoundToggle ToggleMute(bool outputAvailable);
// Read by the hosts' sound outputs, also on their audio threads.
bool Muted();

// The brief sign that says what the sound key did.
std::u32string_view SignOfToggle(SoundToggle toggle);

} // namespace controls
