// The SDL host's presentation, done where the program hands over its picture: the rows the GDI
// drew on are compared with what the window shows, and only the rows that changed are scaled
// into the window and put on the screen. A play frame changes a few bands of rows (the ball, the
// paddle, the score), so a frame costs a comparison of the rows drawn on and a few small puts.
//
// Without graphics hardware (a virtual X server, a machine without a GPU) a renderer is the slow
// way: Mesa's software OpenGL loads tens of megabytes and takes milliseconds per present.
// Writing into the window's own surface costs one scaling pass and one shared-memory put, so
// that is the way unless a renderer is asked for (SDL_RENDER_DRIVER); a renderer remains the way
// for a video driver without a window surface.
#include "platform/sdl/present_sdl.h"

#include "platform/field/field_placement.h"
#include "platform/field/field_scaling.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace sdlhost {

namespace {

constexpr size_t fieldPixels =
    static_cast<size_t>(standin::framebufferWidth) * standin::framebufferHeight;
constexpr size_t rowBytes = standin::framebufferWidth * sizeof(uint32_t);

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0;
int textureHeight = 0;
std::string name;

// The picture the window shows, at the field's size: what the rows drawn on are compared with.
std::vector<uint32_t> shown;
bool anyShown = false;
bool showAgain = false;
// The bands of rows that changed in this present.
std::vector<standin::RowBand> changed;
// What the surface showed last, to tell when it must be drawn whole.
SDL_Surface* shownSurface = nullptr;
int shownWidth = 0;
int shownHeight = 0;
// What the scaler makes for a surface of another layout: the field's size on screen.
std::vector<uint32_t> scaled;

// VOD_FRAME_LOG names a file that gets a line "MICROSECONDS what" (the monotonic clock) for each
// picture put on the screen ("shown") and for the host's events (NoteInFrameLog), for measuring
// the frame pacing from outside. Nothing is written unless it is set.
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

// The texture is the field's size on screen: the field is scaled here, the same way as for the
// surface, so that both ways show the same pixels.
bool PresentTexture(const uint32_t* field) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    standin::Placement place = standin::FieldPlacement(outputWidth, outputHeight);
    if (texture == nullptr || textureWidth != place.width || textureHeight != place.height) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    place.width, place.height);
        if (texture == nullptr) {
            return false;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        textureWidth = place.width;
        textureHeight = place.height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    standin::ScaleField(field, static_cast<uint32_t*>(pixels), pitch / 4, place.width,
                        place.height);
    SDL_UnlockTexture(texture);
    SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    return true;
}

// Scales what changed into the window's surface and puts it on the screen; the whole picture,
// with its bars, when asked or when the surface is not the one drawn on last.
void PresentToSurface(const uint32_t* field, bool whole) {
    // Valid until the window's size changes; SDL makes a new one then.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) {
        shownSurface = nullptr; // the rows are lost: the next put is of the whole picture
        return;
    }
    standin::Placement place = standin::FieldPlacement(target->w, target->h);
    bool sameLayout = target->format->format == SDL_PIXELFORMAT_RGB888 ||
                      target->format->format == SDL_PIXELFORMAT_ARGB8888;
    whole = whole || target != shownSurface || target->w != shownWidth || target->h != shownHeight;
    shownSurface = target;
    shownWidth = target->w;
    shownHeight = target->h;
    auto* corner = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(target->pixels) +
                                               place.y * target->pitch) +
                   place.x;
    if (sameLayout && !whole) {
        SDL_Rect rects[standin::framebufferHeight];
        int count = 0;
        for (const standin::RowBand& band : changed) {
            int first = 0;
            int end = 0;
            standin::ScaleFieldRows(field, corner, target->pitch / 4, place.width, place.height,
                                    band.first, band.end, &first, &end);
            if (end > first) {
                rects[count++] = SDL_Rect{place.x, place.y + first, place.width, end - first};
            }
        }
        if (count > 0) {
            SDL_UpdateWindowSurfaceRects(window, rects, count);
        }
        return;
    }
    SDL_Rect fieldRect{place.x, place.y, place.width, place.height};
    if (sameLayout) {
        standin::ScaleField(field, corner, target->pitch / 4, place.width, place.height);
    } else {
        // A display of another depth: scale as ever, then let SDL convert the pixels.
        scaled.resize(static_cast<size_t>(place.width) * place.height);
        standin::ScaleField(field, scaled.data(), place.width, place.width, place.height);
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            scaled.data(), place.width, place.height, 32, place.width * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) {
            return;
        }
        SDL_BlitSurface(source, nullptr, target, &fieldRect);
        SDL_FreeSurface(source);
    }
    // The bars, rather than the whole window: the field is drawn over the rest anyway.
    int right = place.x + place.width;
    int bottom = place.y + place.height;
    SDL_Rect bars[4] = {
        {0, 0, target->w, place.y},
        {0, bottom, target->w, target->h - bottom},
        {0, place.y, place.x, place.height},
        {right, place.y, target->w - right, place.height},
    };
    Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(target, &bar, black);
        }
    }
    SDL_UpdateWindowSurface(window);
}

// Bands closer than this are put as one: each put has a cost of its own.
constexpr int bandGap = 8;

// Copies the rows drawn on that differ from what is shown into shown, and gathers them into
// changed; every row the first time.
void TakeChangedRows(const standin::Picture& picture, std::span<const standin::RowBand> drawn) {
    changed.clear();
    auto note = [](int y) {
        if (!changed.empty() && y - changed.back().end < bandGap) {
            changed.back().end = y + 1;
        } else {
            changed.push_back(standin::RowBand{y, y + 1});
        }
    };
    if (!anyShown) {
        for (int y = 0; y < standin::framebufferHeight; ++y) {
            memcpy(shown.data() + static_cast<size_t>(y) * standin::framebufferWidth,
                   picture.pixels + static_cast<size_t>(y) * picture.pitch, rowBytes);
        }
        changed.push_back(standin::RowBand{0, standin::framebufferHeight});
        anyShown = true;
        return;
    }
    for (const standin::RowBand& band : drawn) {
        for (int y = band.first; y < band.end; ++y) {
            uint32_t* mine = shown.data() + static_cast<size_t>(y) * standin::framebufferWidth;
            const uint32_t* theirs = picture.pixels + static_cast<size_t>(y) * picture.pitch;
            if (memcmp(mine, theirs, rowBytes) != 0) {
                memcpy(mine, theirs, rowBytes);
                note(y);
            }
        }
    }
}

} // namespace

bool PresentationWantsOpenGl() {
    return AsksForOpenGl(getenv("SDL_RENDER_DRIVER"));
}

bool OpenPresentation(SDL_Window* shownWindow, std::string* why) {
    window = shownWindow;
    shown.assign(fieldPixels, 0);
    anyShown = false;
    showAgain = false;
    shownSurface = nullptr;
    const char* asked = getenv("SDL_RENDER_DRIVER");
    if (asked != nullptr && *asked != '\0' && OpenTexture()) {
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
    window = nullptr;
    return false;
}

void ClosePresentation() {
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
    window = nullptr;
    name.clear();
}

void PresentField(const standin::Picture& picture, std::span<const standin::RowBand> drawn) {
    if (window == nullptr) {
        return;
    }
    TakeChangedRows(picture, drawn);
    if (changed.empty() && !showAgain) {
        return;
    }
    bool whole = showAgain;
    showAgain = false;
    if (renderer != nullptr) {
        PresentTexture(shown.data());
    } else {
        PresentToSurface(shown.data(), whole);
    }
    Log("shown");
}

void ShowAgain() {
    showAgain = true;
}

std::string PresentationName() {
    return name;
}

void NoteInFrameLog(const char* what) {
    Log(what);
}

} // namespace sdlhost
