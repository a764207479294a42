// The browser build's resource files: the sounds come from the page's sound maker, which makes
// them while the title already shows.
#pragma once

namespace webhost {

// Called by the host (webhost::UseMadeSounds) before Enter goes down and at each frame's wait:
// once the page's sound maker has made the three sounds, takes them into the rooms PlaySoundA
// finds among the resources. False while it is still at work.
bool TakeMadeSounds();

} // namespace webhost
