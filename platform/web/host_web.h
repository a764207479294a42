// What the browser host's files ask of each other: the host calls that end the program's wait
// on the clock, and whether its window is open.
#pragma once

namespace webhost {

// Called by every host call but the clock's: it ends a wait, and counts towards the frame's kind
// (clock_web.cpp).
void NoteHostCall();

// Whether the program's window (the page's canvas) is open (window_web.cpp).
bool WindowOpen();

} // namespace webhost
