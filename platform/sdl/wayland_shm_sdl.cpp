// The SDL host's way onto a Wayland compositor without OpenGL. SDL has no window surface of its
// own on Wayland: it emulates one with an OpenGL renderer, and without a GPU that loads Mesa's
// software rasteriser (some 90 MB, dozens of threads and most of the start-up) to copy a picture
// the compositor copies again anyway. Instead the field goes into shared-memory buffers that are
// attached to the surface of SDL's window, which is all a compositor asks of a client that draws
// on the processor.
//
// The buffers' events (the compositor letting go of one) come on an event queue of this thread's
// own, which it reads itself: SDL's event pump on the game thread reads only SDL's queue. A buffer
// remembers which field rows changed since it was last drawn, so a play frame rescales a few bands
// of rows, never the whole picture.
#include "platform/sdl/wayland_shm_sdl.h"

#include "platform/sdl/placement_sdl.h"
#include "platform/host.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace sdlhost {

namespace {

constexpr int fieldHeight = standin::framebufferHeight;

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool held = false;       // attached, and the compositor has not let go of it yet
    bool retired = false;    // of a size the window no longer has: goes when let go of
    bool drawn = false;      // holds a whole picture, stale only in the rows marked
    std::vector<char> stale; // field rows changed since this buffer was drawn
};

// A compositor holds at most the buffer on the screen and the one just committed; the third
// lets the next picture be drawn while it finishes with those.
constexpr int bufferSlots = 3;

wl_display* display = nullptr;
wl_surface* surface = nullptr;
wl_event_queue* queue = nullptr;
wl_registry* registry = nullptr;
wl_shm* shm = nullptr;
ShmBuffer buffers[bufferSlots];
ShmBuffer* next = nullptr;     // the buffer AwaitWaylandBuffer found free for the next picture
bool surfaceDrawn = false;     // the surface has a whole picture; damage can then be partial
std::vector<FieldBand> damage; // the rows of the buffer being put that differ from the last

void DestroyBuffer(ShmBuffer* slot) {
    if (slot->buffer != nullptr) {
        wl_buffer_destroy(slot->buffer);
    }
    if (slot->pixels != nullptr) {
        munmap(slot->pixels, slot->bytes);
    }
    *slot = ShmBuffer{};
}

void BufferReleased(void* data, wl_buffer*) {
    auto* slot = static_cast<ShmBuffer*>(data);
    slot->held = false;
    if (slot->retired) {
        DestroyBuffer(slot);
    }
}

const wl_buffer_listener bufferListener = {BufferReleased};

void GlobalAdded(void*, wl_registry* from, uint32_t name, const char* interface, uint32_t) {
    if (shm == nullptr && strcmp(interface, wl_shm_interface.name) == 0) {
        shm = static_cast<wl_shm*>(wl_registry_bind(from, name, &wl_shm_interface, 1));
    }
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {GlobalAdded, GlobalRemoved};

bool MakeBuffer(ShmBuffer* slot, int width, int height) {
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    int fd = memfd_create("vod-field", MFD_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the pool and the descriptor are only the way to it.
    wl_shm_pool_destroy(pool);
    close(fd);
    *slot = ShmBuffer{};
    slot->buffer = buffer;
    slot->pixels = static_cast<uint32_t*>(pixels);
    slot->bytes = bytes;
    slot->width = width;
    slot->height = height;
    slot->stale.assign(fieldHeight, 1);
    wl_buffer_add_listener(buffer, &bufferListener, slot);
    return true;
}

// Reads what the compositor has sent for this thread's queue, without waiting. SDL's pump on the
// game thread reads the same connection, and its read waits for every thread that has prepared
// one: this thread never stays prepared while it waits, so the game's frame never waits on it.
void ReadOwnQueue() {
    while (wl_display_prepare_read_queue(display, queue) != 0) {
        wl_display_dispatch_queue_pending(display, queue);
    }
    wl_display_flush(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    wl_display_dispatch_queue_pending(display, queue);
}

ShmBuffer* FreeBuffer(int width, int height) {
    for (ShmBuffer& slot : buffers) {
        if (slot.buffer != nullptr && !slot.held && !slot.retired && slot.width == width &&
            slot.height == height) {
            return &slot;
        }
    }
    for (ShmBuffer& slot : buffers) {
        if (slot.buffer == nullptr && MakeBuffer(&slot, width, height)) {
            return &slot;
        }
    }
    return nullptr;
}

void FillBlack(uint32_t* row, int count) {
    std::fill(row, row + count, 0u);
}

// The whole picture into buffer: the field where it is placed, black bars around it.
void DrawWhole(const uint32_t* framebuffer, ShmBuffer* buffer, const SDL_Rect& field) {
    uint32_t* pixels = buffer->pixels;
    int width = buffer->width;
    for (int y = 0; y < buffer->height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        if (y < field.y || y >= field.y + field.h) {
            FillBlack(row, width);
        } else {
            FillBlack(row, field.x);
            FillBlack(row + field.x + field.w, width - field.x - field.w);
        }
    }
    ScaleField(framebuffer, pixels + static_cast<size_t>(field.y) * width + field.x, width, field.w,
               field.h);
}

// The bands' rows go stale in every buffer there is but drawnNow, which is brought up to them now.
void MarkStale(const std::vector<FieldBand>& bands, const ShmBuffer* drawnNow) {
    for (ShmBuffer& slot : buffers) {
        if (&slot == drawnNow || slot.buffer == nullptr) {
            continue;
        }
        for (const FieldBand& band : bands) {
            std::fill(slot.stale.begin() + band.first, slot.stale.begin() + band.end, 1);
        }
    }
}

} // namespace

bool OpenWaylandShm(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
        return false;
    }
    display = info.info.wl.display;
    queue = wl_display_create_queue(display);
    // The registry, and so wl_shm, its pools and buffers, answer on this thread's queue.
    auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue);
    registry = wl_display_get_registry(onQueue);
    wl_proxy_wrapper_destroy(onQueue);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip_queue(display, queue);
    if (shm == nullptr) {
        CloseWaylandShm();
        return false;
    }
    surface = info.info.wl.surface;
    surfaceDrawn = false;
    return true;
}

void CloseWaylandShm() {
    if (display == nullptr) {
        return;
    }
    for (ShmBuffer& slot : buffers) {
        DestroyBuffer(&slot);
    }
    next = nullptr;
    if (shm != nullptr) {
        wl_shm_destroy(shm);
        shm = nullptr;
    }
    if (registry != nullptr) {
        wl_registry_destroy(registry);
        registry = nullptr;
    }
    wl_display_flush(display);
    wl_event_queue_destroy(queue);
    queue = nullptr;
    surface = nullptr;
    display = nullptr;
}

void AwaitWaylandBuffer(int width, int height) {
    next = nullptr;
    if (display == nullptr || width <= 0 || height <= 0) {
        return;
    }
    for (ShmBuffer& slot : buffers) {
        if (slot.buffer != nullptr && (slot.width != width || slot.height != height)) {
            if (slot.held) {
                slot.retired = true;
            } else {
                DestroyBuffer(&slot);
            }
        }
    }
    ReadOwnQueue();
    // A compositor that keeps every buffer (one that is slow, or hides the window) is waited
    // for here only, a millisecond at a time: the game goes on, and its newest picture is the
    // one shown when a buffer comes back.
    while ((next = FreeBuffer(width, height)) == nullptr) {
        if (wl_display_get_error(display) != 0) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReadOwnQueue();
    }
}

void PresentWaylandShm(const uint32_t* framebuffer, const std::vector<FieldBand>& bands, bool whole,
                       std::unique_lock<std::mutex>* state) {
    ShmBuffer* buffer = next;
    next = nullptr;
    if (buffer == nullptr) {
        // No buffer could be had: the rows taken go into every buffer's stale rows, so that none
        // is shown without them, and the surface will be damaged whole next time.
        MarkStale(bands, nullptr);
        surfaceDrawn = false;
        state->unlock();
        return;
    }
    MarkStale(bands, buffer);
    SDL_Rect field = FieldPlacement(buffer->width, buffer->height);
    uint32_t* corner = buffer->pixels + static_cast<size_t>(field.y) * buffer->width + field.x;
    whole = whole || !surfaceDrawn;
    // Damage is what differs from the picture on the surface now: the bands' target rows, each
    // band a rectangle of its own, so that the compositor redraws a play frame's few strips and
    // not everything between the score and the paddle.
    damage.clear();
    if (!buffer->drawn) {
        DrawWhole(framebuffer, buffer, field);
        buffer->drawn = true;
        std::fill(buffer->stale.begin(), buffer->stale.end(), 0);
        whole = true;
    } else {
        for (const FieldBand& band : bands) {
            int first = 0;
            int end = 0;
            ScaleFieldRows(framebuffer, corner, buffer->width, field.w, field.h, band.first,
                           band.end, &first, &end);
            std::fill(buffer->stale.begin() + band.first, buffer->stale.begin() + band.end, 0);
            if (end > first) {
                damage.push_back(FieldBand{field.y + first, field.y + end});
            }
        }
        // Rows that changed while this buffer was away: the surface has them already.
        for (int y = 0; y < fieldHeight;) {
            if (buffer->stale[static_cast<size_t>(y)] == 0) {
                ++y;
                continue;
            }
            int end = y;
            while (end < fieldHeight && buffer->stale[static_cast<size_t>(end)] != 0) {
                buffer->stale[static_cast<size_t>(end)] = 0;
                ++end;
            }
            int first = 0;
            int last = 0;
            ScaleFieldRows(framebuffer, corner, buffer->width, field.w, field.h, y, end, &first,
                           &last);
            y = end;
        }
    }
    state->unlock();
    if (whole) {
        damage.assign(1, FieldBand{0, buffer->height});
    }
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    bool inBufferPixels = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
                          WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const FieldBand& rows : damage) {
        if (inBufferPixels) {
            wl_surface_damage_buffer(surface, 0, rows.first, buffer->width, rows.end - rows.first);
        } else {
            wl_surface_damage(surface, 0, rows.first, buffer->width, rows.end - rows.first);
        }
    }
    wl_surface_commit(surface);
    buffer->held = true;
    surfaceDrawn = true;
    wl_display_flush(display);
}

} // namespace sdlhost
