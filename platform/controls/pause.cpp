// The standing-still state every host shares.
#include "platform/controls/pause.h"

#include "platform/windows_api.h"

namespace controls {

namespace {

// Keeps the reasons to stand still apart from the state itself: ShouldStandStill combines the
// flags, and a host acts on it through StartStandingStill and StopStandingStill, which also add up
// the time spent still.
bool pausedByPlayer = false;
bool outOfSight = false;
bool ending = false;
bool standingStill = false;
uint64_t stillSince = 0;
uint64_t stillMilliseconds = 0;

} // namespace

void ResetPause() {
    pausedByPlayer = false;
    outOfSight = false;
    ending = false;
}

void TogglePause() {
    pausedByPlayer = !pausedByPlayer;
}

void SetOutOfSight(bool hidden) {
    outOfSight = hidden;
}

void NoteEnding() {
    ending = true;
}

bool ShouldStandStill() {
    return !ending && (pausedByPlayer || outOfSight);
}

bool PausedByPlayer() {
    return pausedByPlayer;
}

bool ReachesWhileStill(int virtualKey) {
    return virtualKey == VK_ESCAPE;
}

void StartStandingStill(uint64_t now) {
    // A second start must not move stillSince, or the time already stood would count as played.
    if (standingStill) {
        return;
    }
    standingStill = true;
    stillSince = now;
}

void StopStandingStill(uint64_t now) {
    if (!standingStill) {
        return;
    }
    standingStill = false;
    pausedByPlayer = false;
    stillMilliseconds += now - stillSince;
}

bool StandingStill() {
    return standingStill;
}

uint64_t TimeNotStill(uint64_t now) {
    // With one stop from 1000 to 1500, this gives 1000 at 1200 and 1100 at 1600.
    return (standingStill ? stillSince : now) - stillMilliseconds;
}

} // namespace controls
