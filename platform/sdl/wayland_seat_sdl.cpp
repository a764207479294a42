// The SDL host's look at a Wayland compositor's globals before SDL's Wayland driver starts: a
// compositor without a seat is refused with a message instead of a crash inside SDL_Init.
#include "platform/sdl/wayland_seat_sdl.h"

#include <wayland-client.h>

#include <cstring>

namespace sdlhost {

namespace {

void GlobalAdded(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (strcmp(interface, wl_seat_interface.name) == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {GlobalAdded, GlobalRemoved};

} // namespace

bool WaylandCompositorHasSeat() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return true;
    }
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &seat);
    bool listed = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat || !listed;
}

} // namespace sdlhost
