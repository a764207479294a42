// The keys every host keeps for itself around the game (pause, sound, fullscreen): the game never
// sees them go down or up.
#pragma once

namespace controls {

enum class HostKey { none, pause, mute, fullscreen };

// Called by each host for every key that goes down, before the program may see it, with whether
// Alt is held: P and Pause pause, M mutes, F11 and Alt+Enter switch fullscreen. Alt+Enter is
// not also Enter, so on the title it does not start play. The host keeps the key's auto-repeats
// and its release for itself too.
HostKey HostKeyOf(int virtualKey, bool alt);

} // namespace controls
