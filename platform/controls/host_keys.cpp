// Which keys are the host's.
#include "platform/controls/host_keys.h"

#include "platform/windows_api.h"

namespace controls {

// Maps a key going down to the host's action, or to none. Enter counts only with Alt held; the
// other keys match whatever alt says.
HostKey HostKeyOf(int virtualKey, bool alt) {
    if (virtualKey == VK_PAUSE || virtualKey == 'P') {
        return HostKey::pause;
    }
    if (virtualKey == 'M') {
        return HostKey::mute;
    }
    if (virtualKey == VK_F11 || (virtualKey == VK_RETURN && alt)) {
        return HostKey::fullscreen;
    }
    return HostKey::none;
}

} // namespace controls
