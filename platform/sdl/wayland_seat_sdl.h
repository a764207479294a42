// Whether the Wayland compositor vod would open its window on has a seat (a keyboard, a pointer)
// to give it.
#pragma once

namespace sdlhost {

// Called by the SDL host before it starts SDL's Wayland driver: asks the compositor in
// $WAYLAND_DISPLAY, on a connection of its own, for its list of globals. False when the list has
// no wl_seat (a headless compositor): SDL 2's Wayland driver crashes starting without one. True
// when the compositor cannot be reached, which SDL then reports itself.
bool WaylandCompositorHasSeat();

} // namespace sdlhost
