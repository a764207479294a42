// What the browser program's main tells its host before WinMain.
#pragma once

namespace webhost {

// Called by main before WinMain with what takes in the sounds the page's sound maker makes
// (resources_web.h: true once they are in). The host calls it at each frame's wait, and holds
// Enter back until it is true: the game starts play on Enter, and play's music must be in by
// then. Until it is given, Enter waits for good.
void UseMadeSounds(bool (*soundsReady)());
// Called by main before a replay's WinMain (clock_web.cpp): waits, the page having its turns,
// until the sounds are in. A live run's Enter waits for them; a replay's Enter comes in its
// recorded frame, and play's music must be in by then as it was when the game was played.
void WaitForMadeSounds();

} // namespace webhost
