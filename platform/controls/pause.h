// When the game stands still, for every host: paused by the player, or its window out of sight
// (minimised, hidden, the page in a tab behind). Standing still, it has no frame, no timer tick and
// no miss, its clock stops and its sound is held, until it goes on from the same moment.
#pragma once

#include <cstdint>

namespace controls {

// Called by a host as its window opens: nothing holds the game still.
void ResetPause();
// Called by a host on the pause key (HostKey::pause).
void TogglePause();
// Called by a host whenever it learns whether its window can be seen: minimised or hidden (a
// page in a tab behind) holds the game still until it is back.
void SetOutOfSight(bool outOfSight);
// Called by a host when the game is to end while it stands still: Escape, the close button or a
// signal came. The game must take those messages, so it never stands still again.
void NoteEnding();

// Whether the game is to stand still now; read by a host where it takes its input.
bool ShouldStandStill();
// Whether the player paused it (the pause sign shows), as against its window being out of sight.
bool PausedByPlayer();
// Whether a key that goes down while the game stands still reaches the game: only Escape does,
// which ends it (the host then calls NoteEnding). Every other key is dropped, not kept for later.
bool ReachesWhileStill(int virtualKey);

// Called by a host as the game begins and stops standing still, with its own clock in
// milliseconds. Stopping also ends the player's pause.
void StartStandingStill(uint64_t now);
void StopStandingStill(uint64_t now);
bool StandingStill();
// A host's clock less every moment the game stood still: what its tick count counts, so that the
// game goes on from the same millisecond. It does not move while the game stands still.
uint64_t TimeNotStill(uint64_t now);

} // namespace controls
