// The sound key's switch.
#include "platform/controls/mute.h"

#include "platform/controls/signs.h"

#include <atomic>

namespace controls {

namespace {

// Keeps one process-wide mute flag that ToggleMute flips and Muted reads; it is atomic because
// audio threads read it while a host changes it.
std::atomic<bool> muted{false};

} // namespace

SoundToggle ToggleMute(bool outputAvailable) {
    if (!outputAvailable) {
        return SoundToggle::noSound;
    }
    bool now = !muted.load();
    muted.store(now);
    return now ? SoundToggle::muted : SoundToggle::unmuted;
}

bool Muted() {
    return muted.load();
}

std::u32string_view SignOfToggle(SoundToggle toggle) {
    switch (toggle) {
    case SoundToggle::muted:
        return mutedSign;
    case SoundToggle::unmuted:
        return soundOnSign;
    case SoundToggle::noSound:
        break;
    }
    // noSound leaves the switch to end here, as would a value outside the enum.
    return noSoundSign;
}

} // namespace controls
