// The SDL host's presentation, done where the program hands over its picture. The picture is
// drawn at the size the field has in the window (SetPictureSize), so it goes to the screen pixel
// for pixel: the rows the GDI drew on are compared with what the window shows, and only those
// that changed are copied and put. A play frame changes a few bands of rows (the ball, the
// paddle, the score), so a frame costs a comparison of the rows drawn on and a few small puts.
//
// Without graphics hardware (a virtual X server, a machine without a GPU) a renderer is the slow
// way: Mesa's software OpenGL loads tens of megabytes and takes milliseconds per present.
// Writing into the window's own surface costs one copy and one shared-memory put, so that is the
// way unless a renderer is asked for (SDL_RENDER_DRIVER); a renderer remains the way for a video
// driver without a window surface.
#include "platform/sdl/present_sdl.h"

#include "platform/controls/signs.h"
#include "platform/field/field_placement.h"
#include "platform/gdi/font_freetype.h"
#include "platform/gdi/text_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/mman.h>

namespace sdlhost {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0;
int textureHeight = 0;
std::string name;

bool showAgain = false;
// What the surface showed last, to tell when it must be drawn whole.
SDL_Surface* shownSurface = nullptr;
int shownWidth = 0;
int shownHeight = 0;
int shownPictureWidth = 0;
int shownPictureHeight = 0;
// The surface whose pages were last taken in at once.
SDL_Surface* lastSurface = nullptr;
// The rectangles of the window put in one present.
std::vector<SDL_Rect> puts;

// ---- Signs --------------------------------------------------------------------------------

// The sign as the window shows it: its text, the picture's size it was laid out for, its rows,
// and those rows of the picture with the sign drawn over them (the picture's width each).
struct ShownSign {
    std::u32string text;
    int pictureWidth = 0;
    int pictureHeight = 0;
    standin::RowBand band;
    std::vector<uint32_t> rows;
};
ShownSign shownSign;

// The sign's box on a picture of that size (controls::LayOutSign), and its text's font there.
struct SignLayout {
    gdi::SizedFont* font = nullptr;
    controls::SignBox box;
    int textWidth = 0;
};

SignLayout LayOutSign(std::u32string_view text, int pictureWidth, int pictureHeight) {
    SignLayout layout;
    // Looked up at each use: the picture's fonts go when it takes a new size.
    layout.font =
        gdi::OpenPictureFont(controls::signFaceGbk, controls::SignFontHeight(pictureHeight));
    for (char32_t code : text) {
        layout.textWidth += gdi::GlyphOf(layout.font, code).advance;
    }
    layout.box = controls::LayOutSign(layout.textWidth, gdi::CellHeight(layout.font), pictureWidth,
                                      pictureHeight);
    return layout;
}

// Draws the sign into its rows: the picture's rows first, the box and text over them.
void ComposeSign(const standin::Picture& picture, const SignLayout& layout) {
    standin::RowBand band = shownSign.band;
    shownSign.rows.resize(static_cast<size_t>(band.end - band.first) * picture.width);
    for (int y = band.first; y < band.end; ++y) {
        memcpy(&shownSign.rows[static_cast<size_t>(y - band.first) * picture.width],
               picture.pixels + static_cast<size_t>(y) * picture.pitch,
               static_cast<size_t>(picture.width) * sizeof(uint32_t));
    }
    const controls::SignBox& box = layout.box;
    gdi::Canvas canvas{shownSign.rows.data(), picture.width, band.end - band.first};
    gdi::FillBox(canvas, box.left, 0, box.left + box.width, box.height, controls::signRim);
    gdi::FillBox(canvas, box.left + box.rim, box.rim, box.left + box.width - box.rim,
                 box.height - box.rim, controls::signGround);
    std::vector<uint32_t> codes(shownSign.text.begin(), shownSign.text.end());
    gdi::DrawText(canvas, box.textLeft, box.textTop - box.top, layout.font, codes,
                  gdi::TextColours{controls::signInk, controls::signGround, true});
}

bool Overlaps(const standin::RowBand& a, const standin::RowBand& b) {
    return a.first < b.end && b.first < a.end;
}

// The bands to put for this present: those drawn on, the rows a sign leaves, and those it comes
// to or is drawn again over (whose picture rows changed under it). Sorted and apart.
std::vector<standin::RowBand> bandsToPut;

void NoteSignChanges(const standin::Picture& picture, std::span<const standin::RowBand> drawn) {
    bandsToPut.assign(drawn.begin(), drawn.end());
    std::u32string_view wanted = controls::WantedSign();
    bool sameSign = wanted == shownSign.text && picture.width == shownSign.pictureWidth &&
                    picture.height == shownSign.pictureHeight;
    if (!sameSign && !shownSign.text.empty()) {
        bandsToPut.push_back(shownSign.band); // the picture goes back there
    }
    if (wanted.empty()) {
        shownSign = ShownSign{};
    } else {
        // The same sign keeps its band; it is laid out (its font found and its text measured)
        // only when it is new or drawn over, not at every present of a pause.
        bool redraw = !sameSign;
        for (const standin::RowBand& rows : drawn) {
            redraw = redraw || Overlaps(rows, shownSign.band);
        }
        if (redraw) {
            SignLayout layout = LayOutSign(wanted, picture.width, picture.height);
            standin::RowBand band{layout.box.top, layout.box.top + layout.box.height};
            shownSign.text = wanted;
            shownSign.pictureWidth = picture.width;
            shownSign.pictureHeight = picture.height;
            shownSign.band = band;
            ComposeSign(picture, layout);
            bandsToPut.push_back(band);
        }
    }
    std::sort(
        bandsToPut.begin(), bandsToPut.end(),
        [](const standin::RowBand& a, const standin::RowBand& b) { return a.first < b.first; });
    size_t kept = 0;
    for (const standin::RowBand& rows : bandsToPut) {
        if (kept > 0 && rows.first <= bandsToPut[kept - 1].end) {
            bandsToPut[kept - 1].end = std::max(bandsToPut[kept - 1].end, rows.end);
        } else {
            bandsToPut[kept++] = rows;
        }
    }
    bandsToPut.resize(kept);
}

// Row y of what the window is to show: the picture's, or the sign's over it.
const uint32_t* ShownRow(const standin::Picture& picture, int y) {
    if (!shownSign.text.empty() && y >= shownSign.band.first && y < shownSign.band.end) {
        return &shownSign.rows[static_cast<size_t>(y - shownSign.band.first) * picture.width];
    }
    return picture.pixels + static_cast<size_t>(y) * picture.pitch;
}

// ---- Presenting ----------------------------------------------------------------------------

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

// Bands closer than this are put as one: each put has a cost of its own.
constexpr int bandGap = 8;

// Adds rows [first, end) of the window to the puts, joined to the last when close to it.
void NotePut(int x, int first, int end, int width) {
    if (!puts.empty() && puts.back().x == x && puts.back().w == width &&
        first - (puts.back().y + puts.back().h) < bandGap) {
        puts.back().h = end - puts.back().y;
    } else {
        puts.push_back(SDL_Rect{x, first, width, end - first});
    }
}

// The texture is the picture's size, shown where the field is placed in the renderer's output.
bool PresentTexture(const standin::Picture& picture, std::span<const standin::RowBand> drawn,
                    bool whole) {
    if (texture == nullptr || textureWidth != picture.width || textureHeight != picture.height) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    picture.width, picture.height);
        if (texture == nullptr) {
            return false;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        textureWidth = picture.width;
        textureHeight = picture.height;
        whole = true;
    }
    const standin::RowBand all[] = {{0, picture.height}};
    for (const standin::RowBand& band : whole ? std::span<const standin::RowBand>(all) : drawn) {
        // In runs of rows from one buffer: the picture's, or the sign's.
        for (int y = band.first; y < band.end;) {
            bool signShown = !shownSign.text.empty();
            bool inSign = signShown && y >= shownSign.band.first && y < shownSign.band.end;
            int end = band.end;
            if (inSign) {
                end = std::min(end, shownSign.band.end);
            } else if (signShown && y < shownSign.band.first) {
                end = std::min(end, shownSign.band.first);
            }
            SDL_Rect rows{0, y, picture.width, end - y};
            SDL_UpdateTexture(texture, &rows, ShownRow(picture, y),
                              (inSign ? picture.width : picture.pitch) * 4);
            y = end;
        }
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    standin::Placement place = standin::FieldPlacement(outputWidth, outputHeight);
    SDL_Rect target{place.x, place.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    return true;
}

// The bars around the field and the whole picture, into a surface of another depth or layout:
// SDL converts the pixels.
void BlitWhole(const standin::Picture& picture, SDL_Surface* target, const SDL_Rect& field) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture.pixels), picture.width, picture.height, 32, picture.pitch * 4,
        SDL_PIXELFORMAT_RGB888);
    if (source != nullptr) {
        SDL_Rect at = field;
        SDL_BlitSurface(source, nullptr, target, &at);
        SDL_FreeSurface(source);
    }
    if (shownSign.text.empty()) {
        return;
    }
    SDL_Surface* sign = SDL_CreateRGBSurfaceWithFormatFrom(
        shownSign.rows.data(), picture.width, shownSign.band.end - shownSign.band.first, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGB888);
    if (sign != nullptr) {
        SDL_Rect at{field.x, field.y + shownSign.band.first, 0, 0};
        SDL_BlitSurface(sign, nullptr, target, &at);
        SDL_FreeSurface(sign);
    }
}

// Copies the picture's rows that differ from what the surface shows, or all of them, into the
// window's surface, and puts them on the screen.
void PresentToSurface(const standin::Picture& picture, std::span<const standin::RowBand> drawn,
                      bool whole) {
    // Valid until the window's size changes; SDL makes a new one then.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) {
        shownSurface = nullptr; // the rows are lost: the next put is of the whole picture
        return;
    }
    standin::Placement place = standin::FieldPlacement(target->w, target->h);
    // A picture of the size just asked for is placed as the window's field is; for a present or
    // two after a size change the picture can be of the size before, centred all the same.
    int left = (target->w - picture.width) / 2;
    int top = (target->h - picture.height) / 2;
    if (picture.width == place.width && picture.height == place.height) {
        left = place.x;
        top = place.y;
    }
    whole = whole || target != shownSurface || target->w != shownWidth ||
            target->h != shownHeight || picture.width != shownPictureWidth ||
            picture.height != shownPictureHeight;
    shownSurface = target;
    shownWidth = target->w;
    shownHeight = target->h;
    shownPictureWidth = picture.width;
    shownPictureHeight = picture.height;
    bool sameLayout = target->format->format == SDL_PIXELFORMAT_RGB888 ||
                      target->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (!sameLayout) {
        BlitWhole(picture, target, SDL_Rect{left, top, picture.width, picture.height});
        SDL_UpdateWindowSurface(window);
        return;
    }
    // The part of the picture inside the window.
    int fromX = std::max(0, -left);
    int toX = std::min(picture.width, target->w - left);
    int fromY = std::max(0, -top);
    int toY = std::min(picture.height, target->h - top);
    if (fromX >= toX || fromY >= toY) {
        return;
    }
    size_t rowBytes = static_cast<size_t>(toX - fromX) * sizeof(uint32_t);
    auto windowRow = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(target->pixels) +
                                           static_cast<ptrdiff_t>(top + y) * target->pitch) +
               left + fromX;
    };
    auto pictureRow = [&](int y) { return ShownRow(picture, y) + fromX; };
    if (whole) {
        if (target != lastSurface) {
            // A new surface (the window's size changed) is fresh memory shared with the X server:
            // taking its pages in one call costs half of faulting them in one by one as the
            // copy below reaches them, in a present that is late already.
            lastSurface = target;
            auto start = reinterpret_cast<uintptr_t>(target->pixels) & ~uintptr_t{4095};
            auto end = reinterpret_cast<uintptr_t>(target->pixels) +
                       static_cast<size_t>(target->pitch) * target->h;
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        }
        // The bars, rather than the whole window: the picture is copied over the rest.
        int right = left + toX;
        int bottom = top + toY;
        SDL_Rect bars[4] = {
            {0, 0, target->w, top + fromY},
            {0, bottom, target->w, target->h - bottom},
            {0, top + fromY, left + fromX, bottom - top - fromY},
            {right, top + fromY, target->w - right, bottom - top - fromY},
        };
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) {
                SDL_FillRect(target, &bar, 0);
            }
        }
        for (int y = fromY; y < toY; ++y) {
            memcpy(windowRow(y), pictureRow(y), rowBytes);
        }
        SDL_UpdateWindowSurface(window);
        NoteInFrameLog("shown");
        return;
    }
    puts.clear();
    for (const standin::RowBand& band : drawn) {
        for (int y = std::max(band.first, fromY); y < std::min(band.end, toY); ++y) {
            if (memcmp(windowRow(y), pictureRow(y), rowBytes) != 0) {
                memcpy(windowRow(y), pictureRow(y), rowBytes);
                NotePut(left + fromX, top + y, top + y + 1, toX - fromX);
            }
        }
    }
    if (!puts.empty()) {
        SDL_UpdateWindowSurfaceRects(window, puts.data(), static_cast<int>(puts.size()));
        NoteInFrameLog("shown");
    }
}

} // namespace

bool PresentationWantsOpenGl() {
    return AsksForOpenGl(getenv("SDL_RENDER_DRIVER"));
}

bool OpenPresentation(SDL_Window* shownWindow, std::string* why) {
    window = shownWindow;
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
    shownSign = ShownSign{};
}

void FieldSizeInWindow(int* width, int* height) {
    int outputWidth = 0;
    int outputHeight = 0;
    if (renderer != nullptr) {
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    } else {
        SDL_GetWindowSizeInPixels(window, &outputWidth, &outputHeight);
    }
    standin::Placement place = standin::FieldPlacement(outputWidth, outputHeight);
    *width = place.width;
    *height = place.height;
}

void PresentField(const standin::Picture& picture, std::span<const standin::RowBand> drawn) {
    if (window == nullptr) {
        return;
    }
    NoteSignChanges(picture, drawn);
    if (bandsToPut.empty() && !showAgain) {
        return;
    }
    bool whole = showAgain;
    showAgain = false;
    if (renderer != nullptr) {
        if (PresentTexture(picture, bandsToPut, whole)) {
            NoteInFrameLog("shown");
        }
    } else {
        PresentToSurface(picture, bandsToPut, whole);
    }
}

void ShowAgain() {
    showAgain = true;
}

std::string PresentationName() {
    return name;
}

} // namespace sdlhost
