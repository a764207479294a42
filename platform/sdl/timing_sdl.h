// Scheduling hints for the SDL host's threads that must run on time.
#pragma once

namespace sdlhost {

// Called by the game thread when the window opens and by the presenting thread as it starts:
// asks the kernel for a short time slice. On a busy machine a thread that wakes with a short
// slice is run at once rather than after the running thread's slice, so that a frame that
// sleeps from one millisecond to the next still ends on time. Needs no privilege; kernels that
// do not know the request (before Linux 6.12) ignore it.
void AskForShortSlices();

} // namespace sdlhost
