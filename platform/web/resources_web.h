// The browser build's resource files: the sounds come from the page's sound maker at start.
#pragma once

namespace webhost {

// Called by main before WinMain: returns once the page has handed over the three sounds its
// sound maker made, which PlaySoundA then finds among the resources.
void TakeSounds();

} // namespace webhost
