// The SDL host's presentation. A renderer on graphics hardware uploads the field as a texture and
// lets the hardware scale it. Without hardware (a virtual X server, a machine without a GPU), a
// renderer is the slow way: Mesa's software OpenGL takes several milliseconds per present, and
// SDL's software renderer copies the field twice. Writing straight into the window's surface
// costs one copy and one shared-memory put.
#include "platform/sdl/present_sdl.h"

#include "platform/sdl/placement_sdl.h"
#include "platform/host.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace sdlhost {

namespace {

constexpr int fieldPitch = standin::framebufferWidth * static_cast<int>(sizeof(uint32_t));

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool surfaceOpen = false;
std::string name;

// Mesa's rasterisers that run on the processor.
bool RunsOnTheProcessor(SDL_Renderer* candidate) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(candidate, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
        strcmp(info.name, "software") == 0) {
        return true;
    }
    if (strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned glRenderer = 0x1F01;
    const char* device = getString ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
    if (device == nullptr) {
        return true;
    }
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (strstr(device, software) != nullptr) {
            return true;
        }
    }
    return false;
}

// hardwareOnly: refuse a renderer that runs on the processor.
bool OpenTexture(bool hardwareOnly) {
    renderer = SDL_CreateRenderer(window, -1, hardwareOnly ? SDL_RENDERER_ACCELERATED : 0);
    if (renderer == nullptr) {
        return false;
    }
    if (hardwareOnly && RunsOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        return false;
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                standin::framebufferWidth, standin::framebufferHeight);
    if (texture == nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        return false;
    }
    // The framebuffer's top byte is not alpha: copy, never blend.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    name = std::string("texture (") + info.name + ")";
    return true;
}

void PresentTexture(const uint32_t* framebuffer) {
    SDL_UpdateTexture(texture, nullptr, framebuffer, fieldPitch);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect field = FieldPlacement(outputWidth, outputHeight);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &field);
    SDL_RenderPresent(renderer);
}

// Nearest-neighbour scaling into a 32-bit surface of the framebuffer's layout, sampling at pixel
// centres as a texture with scale quality "0" does. SDL's own stretch costs about three times as
// much, which in a maximised window is a sixth of the frame.
void ScaleNearest(const uint32_t* framebuffer, SDL_Surface* target, const SDL_Rect& field) {
    static std::vector<int> columns;
    columns.resize(static_cast<size_t>(field.w));
    for (int x = 0; x < field.w; ++x) {
        columns[static_cast<size_t>(x)] = (2 * x + 1) * standin::framebufferWidth / (2 * field.w);
    }
    auto* pixels = static_cast<unsigned char*>(target->pixels);
    const uint32_t* previousRow = nullptr;
    int previousSourceRow = -1;
    for (int y = 0; y < field.h; ++y) {
        int sourceRow = (2 * y + 1) * standin::framebufferHeight / (2 * field.h);
        auto* row = reinterpret_cast<uint32_t*>(pixels + (field.y + y) * target->pitch) + field.x;
        if (sourceRow == previousSourceRow) {
            memcpy(row, previousRow, static_cast<size_t>(field.w) * sizeof(uint32_t));
        } else {
            const uint32_t* source = framebuffer + sourceRow * standin::framebufferWidth;
            for (int x = 0; x < field.w; ++x) {
                row[x] = source[columns[static_cast<size_t>(x)]];
            }
        }
        previousRow = row;
        previousSourceRow = sourceRow;
    }
}

void PresentToSurface(const uint32_t* framebuffer) {
    // Valid until the window's size changes; SDL makes a new one then.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) {
        return;
    }
    SDL_Rect field = FieldPlacement(target->w, target->h);
    bool sameLayout = target->format->format == SDL_PIXELFORMAT_RGB888 ||
                      target->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (sameLayout && field.w == standin::framebufferWidth &&
        field.h == standin::framebufferHeight) {
        auto* rows = static_cast<unsigned char*>(target->pixels) + field.y * target->pitch +
                     field.x * static_cast<int>(sizeof(uint32_t));
        for (int y = 0; y < standin::framebufferHeight; ++y) {
            memcpy(rows + y * target->pitch, framebuffer + y * standin::framebufferWidth,
                   fieldPitch);
        }
    } else if (sameLayout) {
        ScaleNearest(framebuffer, target, field);
    } else {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(framebuffer), standin::framebufferWidth,
            standin::framebufferHeight, 32, fieldPitch, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) {
            return;
        }
        SDL_BlitScaled(source, nullptr, target, &field);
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
    SDL_UpdateWindowSurface(window);
}

} // namespace

bool OpenPresentation(SDL_Window* shownWindow, std::string* why) {
    window = shownWindow;
    // A renderer the user named (SDL_RENDER_DRIVER) is taken as it is.
    bool chosenByUser = getenv("SDL_RENDER_DRIVER") != nullptr;
    if (OpenTexture(!chosenByUser)) {
        return true;
    }
    // Without this SDL backs the window's surface with a renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) != nullptr) {
        surfaceOpen = true;
        name = "window surface";
        return true;
    }
    // Some video drivers (Wayland) have no window surface of their own.
    if (OpenTexture(false)) {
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
    surfaceOpen = false;
    window = nullptr;
    name.clear();
}

void PresentField(const uint32_t* framebuffer) {
    if (renderer != nullptr) {
        PresentTexture(framebuffer);
    } else if (surfaceOpen) {
        PresentToSurface(framebuffer);
    }
}

std::string PresentationName() {
    return name;
}

} // namespace sdlhost
