// The SDL host's presentation, on a thread of its own so that a put to a slow display server
// never lengthens the game's frame: the game thread copies the rows of its finished picture that
// changed and goes back to its frame; this thread scales those rows and puts them on the screen.
// A play frame changes a few bands of rows (the ball, the paddle, the score), so a frame costs
// a comparison of the rows the GDI drew on and small copies and puts, not three full copies.
//
// Without graphics hardware (a virtual X server, a machine without a GPU) a renderer is the slow
// way: Mesa's software OpenGL loads some 50 MB and a few dozen threads and takes several
// milliseconds per present. Writing into the window's own surface costs one scaling pass and one
// shared-memory put, so that is the way unless a renderer is asked for (SDL_RENDER_DRIVER). On
// Wayland, where SDL's window surface is itself drawn with OpenGL, the field goes into
// shared-memory buffers of the host's own instead (wayland_shm_sdl). A renderer remains the way
// for a video driver with neither.
#include "platform/sdl/present_sdl.h"

#include "platform/sdl/placement_sdl.h"
#include "platform/sdl/scale_sdl.h"
#include "platform/sdl/timing_sdl.h"
#include "platform/sdl/wayland_shm_sdl.h"
#include "platform/host.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace sdlhost {

namespace {

constexpr size_t fieldPixels =
    static_cast<size_t>(standin::framebufferWidth) * standin::framebufferHeight;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0;
int textureHeight = 0;
std::string name;
bool waylandShm = false; // the field goes through wayland_shm_sdl

std::mutex windowLock;

// The hand-over between the game thread and the presenting thread, under stateLock: latest is
// the newest picture handed over, dirty marks its rows the presenting thread has not taken yet.
std::mutex stateLock;
std::condition_variable wake;     // the presenting thread: rows or the stop are waiting
std::condition_variable finished; // FinishPresents and OpenPresentation: the thread is idle
std::thread presenter;
bool running = false;
bool stopping = false;
bool opened = false; // the presenting thread has answered OpenPresentation
bool openFailed = false;
std::string openError;
std::vector<uint32_t> latest;
std::vector<char> dirty;
bool anyDirty = false;
bool anyShown = false; // latest holds a picture
bool showAgain = false;
bool busy = false; // the presenting thread is putting rows on the screen
// The texture path's copy of what it shows.
std::vector<uint32_t> showing;
// What the surface showed last, to tell when it must be drawn whole.
SDL_Surface* shownSurface = nullptr;
int shownWidth = 0;
int shownHeight = 0;
// What the scaler makes for the texture path: the window's size, 0x00RRGGBB.
std::vector<uint32_t> scaled;

// VOD_FRAME_LOG names a file that gets a line "MICROSECONDS what" (the monotonic clock) for each
// picture put on the screen ("shown") and for the host's events (NoteInFrameLog), for measuring
// the frame pacing from outside. Nothing is written unless it is set.
std::mutex logLock;
FILE* frameLog = nullptr;
bool frameLogOpened = false;

FILE* FrameLog() {
    if (!frameLogOpened) {
        frameLogOpened = true;
        const char* path = getenv("VOD_FRAME_LOG");
        frameLog = path != nullptr && *path != '\0' ? fopen(path, "w") : nullptr;
    }
    return frameLog;
}

void Log(const char* what) {
    std::lock_guard<std::mutex> lock(logLock);
    if (FrameLog() == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(frameLog, "%lld %s\n",
            static_cast<long long>(now.tv_sec) * 1000000 +
                static_cast<long long>(now.tv_nsec) / 1000,
            what);
}

bool AsksForOpenGl(const char* driver) {
    return driver != nullptr && strncmp(driver, "opengl", 6) == 0;
}

bool OpenTexture() {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    name = std::string("texture (") + info.name + ")";
    return true;
}

// The texture is the window's size: the field is scaled here, the same way as for the surface,
// so that both ways show the same pixels.
bool PresentTexture(const uint32_t* framebuffer) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect field = FieldPlacement(outputWidth, outputHeight);
    if (texture == nullptr || textureWidth != field.w || textureHeight != field.h) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    field.w, field.h);
        if (texture == nullptr) {
            return false;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        textureWidth = field.w;
        textureHeight = field.h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    ScaleField(framebuffer, static_cast<uint32_t*>(pixels), pitch / 4, field.w, field.h);
    SDL_UnlockTexture(texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &field);
    SDL_RenderPresent(renderer);
    return true;
}

// Scales what changed into the window's surface while state (stateLock) is held, for latest's
// rows, then lets go of it for the put.
void PresentToSurface(const uint32_t* framebuffer, const std::vector<FieldBand>& bands, bool whole,
                      std::unique_lock<std::mutex>* state) {
    // Valid until the window's size changes; SDL makes a new one then.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) {
        shownSurface = nullptr; // the rows taken are lost: the next put is of the whole picture
        return;
    }
    SDL_Rect field = FieldPlacement(target->w, target->h);
    bool sameLayout = target->format->format == SDL_PIXELFORMAT_RGB888 ||
                      target->format->format == SDL_PIXELFORMAT_ARGB8888;
    whole = whole || target != shownSurface || target->w != shownWidth || target->h != shownHeight;
    shownSurface = target;
    shownWidth = target->w;
    shownHeight = target->h;
    if (sameLayout && !whole) {
        auto* corner = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(target->pixels) +
                                                   field.y * target->pitch) +
                       field.x;
        SDL_Rect rects[standin::framebufferHeight];
        int count = 0;
        for (const FieldBand& band : bands) {
            int first = 0;
            int end = 0;
            ScaleFieldRows(framebuffer, corner, target->pitch / 4, field.w, field.h, band.first,
                           band.end, &first, &end);
            if (end > first) {
                rects[count++] = SDL_Rect{field.x, field.y + first, field.w, end - first};
            }
        }
        state->unlock();
        if (count > 0) {
            SDL_UpdateWindowSurfaceRects(window, rects, count);
        }
        return;
    }
    if (sameLayout) {
        auto* corner = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(target->pixels) +
                                                   field.y * target->pitch) +
                       field.x;
        ScaleField(framebuffer, corner, target->pitch / 4, field.w, field.h);
    } else {
        // A display of another depth: scale as ever, then let SDL convert the pixels.
        scaled.resize(static_cast<size_t>(field.w) * field.h);
        ScaleField(framebuffer, scaled.data(), field.w, field.w, field.h);
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            scaled.data(), field.w, field.h, 32, field.w * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) {
            return;
        }
        SDL_BlitSurface(source, nullptr, target, &field);
        SDL_FreeSurface(source);
    }
    // The bars, rather than the whole window: the field is drawn over the rest anyway.
    int right = field.x + field.w;
    int bottom = field.y + field.h;
    SDL_Rect bars[4] = {
        {0, 0, target->w, field.y},
        {0, bottom, target->w, target->h - bottom},
        {0, field.y, field.x, field.h},
        {right, field.y, target->w - right, field.h},
    };
    Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(target, &bar, black);
        }
    }
    state->unlock();
    SDL_UpdateWindowSurface(window);
}

// On the presenting thread, so that a renderer's context belongs to the thread that uses it.
bool OpenOnThisThread(std::string* why) {
    std::lock_guard<std::mutex> lock(windowLock);
    const char* asked = getenv("SDL_RENDER_DRIVER");
    if (asked != nullptr && *asked != '\0') {
        if (OpenTexture()) {
            return true;
        }
    }
    if (PresentationTriesWaylandShm(SDL_GetCurrentVideoDriver()) && OpenWaylandShm(window)) {
        waylandShm = true;
        name = "wayland shared memory";
        return true;
    }
    // Without this SDL backs the window's surface with a renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) != nullptr) {
        name = "window surface";
        return true;
    }
    // Some video drivers have no window surface of their own.
    if (OpenTexture()) {
        return true;
    }
    *why = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
}

void CloseOnThisThread() {
    std::lock_guard<std::mutex> lock(windowLock);
    if (waylandShm) {
        CloseWaylandShm();
        waylandShm = false;
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    textureWidth = 0;
    textureHeight = 0;
}

// Bands closer than this are put as one: each put has a cost of its own.
constexpr int bandGap = 8;

void PresentLoop() {
    AskForShortSlices();
    std::string why;
    bool ok = OpenOnThisThread(&why);
    std::unique_lock<std::mutex> lock(stateLock);
    opened = true;
    openFailed = !ok;
    openError = why;
    finished.notify_all();
    if (!ok) {
        return;
    }
    std::vector<FieldBand> bands;
    for (;;) {
        wake.wait(lock, [] { return anyDirty || stopping; });
        if (stopping) {
            break;
        }
        busy = true;
        // The window lock comes first, as on the game thread (HostPoll).
        lock.unlock();
        if (waylandShm) {
            // A buffer the compositor has let go of, waited for with neither lock held.
            int width = 0;
            int height = 0;
            {
                std::lock_guard<std::mutex> windowHeld(windowLock);
                SDL_GetWindowSizeInPixels(window, &width, &height);
            }
            AwaitWaylandBuffer(width, height);
        }
        {
            std::lock_guard<std::mutex> windowHeld(windowLock);
            lock.lock();
            // The changed rows are scaled straight from latest, under the lock: a few bands of
            // rows, done long before the game thread hands over its next picture.
            bands.clear();
            for (int y = 0; y < standin::framebufferHeight; ++y) {
                if (dirty[static_cast<size_t>(y)] == 0) {
                    continue;
                }
                dirty[static_cast<size_t>(y)] = 0;
                if (!bands.empty() && y - bands.back().end < bandGap) {
                    bands.back().end = y + 1;
                } else {
                    bands.push_back(FieldBand{y, y + 1});
                }
            }
            bool whole = showAgain;
            showAgain = false;
            anyDirty = false;
            if (renderer != nullptr) {
                // A texture is scaled whole: from a copy, so that the game thread can go on.
                showing = latest;
                lock.unlock();
                PresentTexture(showing.data());
            } else if (waylandShm) {
                PresentWaylandShm(latest.data(), bands, whole, &lock);
            } else {
                PresentToSurface(latest.data(), bands, whole, &lock);
            }
            if (lock.owns_lock()) { // nothing was put
                lock.unlock();
            }
        }
        Log("shown");
        lock.lock();
        busy = false;
        finished.notify_all();
    }
    lock.unlock();
    CloseOnThisThread();
}

} // namespace

bool PresentationTriesWaylandShm(const char* videoDriver) {
    const char* asked = getenv("SDL_RENDER_DRIVER");
    return (asked == nullptr || *asked == '\0') && videoDriver != nullptr &&
           strcmp(videoDriver, "wayland") == 0;
}

bool PresentationWantsOpenGl() {
    const char* asked = getenv("SDL_RENDER_DRIVER");
    return asked != nullptr && AsksForOpenGl(asked);
}

bool OpenPresentation(SDL_Window* shownWindow, std::string* why) {
    window = shownWindow;
    latest.assign(fieldPixels, 0);
    dirty.assign(standin::framebufferHeight, 0);
    shownSurface = nullptr;
    std::unique_lock<std::mutex> lock(stateLock);
    stopping = false;
    opened = false;
    anyDirty = false;
    busy = false;
    anyShown = false;
    showAgain = false;
    presenter = std::thread(PresentLoop);
    finished.wait(lock, [] { return opened; });
    if (openFailed) {
        lock.unlock();
        presenter.join();
        *why = openError;
        window = nullptr;
        name.clear();
        return false;
    }
    running = true;
    // A program may end without destroying its window: the thread is stopped before the
    // program's statics go, which would not let a running thread be.
    static bool stopAtExit = atexit(ClosePresentation) == 0;
    (void)stopAtExit;
    return true;
}

void ClosePresentation() {
    {
        std::lock_guard<std::mutex> lock(stateLock);
        if (!running) {
            return;
        }
        running = false;
        stopping = true;
        wake.notify_one();
    }
    presenter.join();
    window = nullptr;
    name.clear();
}

void PresentField(const uint32_t* framebuffer) {
    std::lock_guard<std::mutex> lock(stateLock);
    if (!running) {
        return;
    }
    // Only the rows drawn on can differ from the copy: a play frame draws a few bands.
    uint8_t drawn[standin::framebufferHeight];
    standin::TakeRowsDrawn(drawn);
    bool changed = false;
    for (int y = 0; y < standin::framebufferHeight; ++y) {
        size_t at = static_cast<size_t>(y) * standin::framebufferWidth;
        constexpr size_t rowBytes = standin::framebufferWidth * sizeof(uint32_t);
        if (!anyShown ||
            (drawn[y] != 0 && memcmp(latest.data() + at, framebuffer + at, rowBytes) != 0)) {
            memcpy(latest.data() + at, framebuffer + at, rowBytes);
            dirty[static_cast<size_t>(y)] = 1;
            changed = true;
        }
    }
    anyShown = true;
    if (showAgain && !changed) {
        // The window needs its picture again though nothing changed: one row starts the put,
        // which is then of the whole picture.
        dirty[0] = 1;
        changed = true;
    }
    if (changed) {
        anyDirty = true;
        wake.notify_one();
    }
}

void ShowAgain() {
    std::lock_guard<std::mutex> lock(stateLock);
    showAgain = true;
}

void FinishPresents() {
    std::unique_lock<std::mutex> lock(stateLock);
    finished.wait(lock, [] { return !running || (!anyDirty && !busy); });
}

std::mutex& WindowLock() {
    return windowLock;
}

std::string PresentationName() {
    return name;
}

void NoteInFrameLog(const char* what) {
    Log(what);
}

} // namespace sdlhost
