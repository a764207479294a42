// The shared fixture of the screens tests.
#include "screens_fixture.h"

#include "core/ball_physics.h"
#include "platform/headless/host_headless.h"
#include "platform/standin.h"
#include "platform/test_hooks.h"
#include "screens/surface.h"
#include "services/window_services.h"

#include <cstdlib>
#include <filesystem>

namespace {
// Hands each message straight to the default procedure, so erasing the window uses the class brush
// and no game handler reacts during a test.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

// The window manager and the clock are reset before the window exists, and the trace is opened
// last, so the first TakeTrace shows none of these set-up calls. A failed assertion returns early
// and skips the test body, but TearDown still runs.
void ScreensTest::SetUp() {
    standin::ResetWindowManager();
    headless::SetTick(0);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // With its own device context the window keeps one set of selected objects and colours, so
    // what one frame leaves on the surface is what the next frame finds.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "SCREENSTEST";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    gameWindow = CreateWindowExA(0, "SCREENSTEST", "screens", 0, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(gameWindow, nullptr);
    surface = GetDC(gameWindow);
    // The persistent objects are the ones static initialisation made, kept for the whole run as
    // the game keeps them. The surface goes back to the state the game first finds it in: the
    // stock objects selected, black text on an opaque white background, the pen at the origin.
    ASSERT_EQ(standin::LiveObjectCount(), persistentObjectCount) << "an earlier test leaked";
    SelectObject(surface, GetStockObject(WHITE_BRUSH));
    SelectObject(surface, GetStockObject(BLACK_PEN));
    SelectObject(surface, GetStockObject(SYSTEM_FONT));
    SetTextColor(surface, 0x000000);
    SetBkColor(surface, 0xFFFFFF);
    SetBkMode(surface, OPAQUE);
    MoveToEx(surface, 0, 0, nullptr);
    // The window's first paint clears the field to the class's black, as at the start of play.
    PAINTSTRUCT paint;
    // TRUE marks the background for erasing; the erase itself happens in BeginPaint, so both calls
    // are needed.
    InvalidateRect(gameWindow, nullptr, TRUE);
    BeginPaint(gameWindow, &paint);
    EndPaint(gameWindow, &paint);
    LayOutField(300, 310, 0, 3);
    SetBrickEraseStep(nullptr);

    trace_ = tmpfile();
    ASSERT_NE(trace_, nullptr);
    standin::SetRunOutputs({.trace = trace_});
}

void ScreensTest::TearDown() {
    standin::SetRunOutputs({});
    if (trace_ != nullptr) {
        fclose(trace_);
    }
    SetBrickEraseStep(nullptr);
    standin::ResetWindowManager();
    // This expects rather than asserts, so the two handles are still cleared after a leak.
    EXPECT_EQ(standin::LiveObjectCount(), persistentObjectCount) << "the test leaked objects";
    gameWindow = nullptr;
    surface = nullptr;
}

// Reads back the whole temporary file, then replaces it with an empty one, so lines are handed out
// once. A test that needs the same lines twice must keep the returned vector.
std::vector<std::string> ScreensTest::TakeTrace() {
    // A stream that was just written must be flushed or repositioned before it can be read.
    fflush(trace_);
    rewind(trace_);
    std::vector<std::string> lines;
    char line[4096];
    while (fgets(line, sizeof line, trace_) != nullptr) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        // Drop the time stamp.
        size_t space = text.find(' ');
        // Cuts through the first space, so "12 Sleep 1" becomes "Sleep 1". A line without a space
        // is kept whole.
        lines.push_back(space == std::string::npos ? text : text.substr(space + 1));
    }
    // Start afresh for the next call.
    fclose(trace_);
    trace_ = tmpfile();
    standin::SetRunOutputs({.trace = trace_});
    return lines;
}

// Rows are stored one after another. The mask drops the top byte so that the result compares with
// the 0x00RRGGBB constants. The point must lie inside the framebuffer.
uint32_t ScreensTest::Pixel(int x, int y) {
    return standin::Framebuffer()[y * standin::framebufferWidth + x] & 0xFFFFFF;
}

int ScreensTest::CountPixels(int left, int top, int right, int bottom, uint32_t colour) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += Pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Works out from one channel how far each pixel lies between background and text, then checks that
// all three channels fit that mix. The two colours must differ, or the span divided by is zero.
int ScreensTest::CountTextPixels(int left, int top, int right, int bottom, uint32_t text,
                                 uint32_t background) {
    auto channel = [](uint32_t colour, int shift) {
        return static_cast<int>(colour >> shift & 0xFF);
    };
    // The channel that differs most between text and background gives the mix; the others must
    // agree with it.
    int widest = 0;
    // For 0x64FF64 on black, green differs by 255 and the others by 100, so the shift becomes 8. A
    // tie keeps the lower shift.
    for (int shift : {0, 8, 16}) {
        if (std::abs(channel(text, shift) - channel(background, shift)) >
            std::abs(channel(text, widest) - channel(background, widest))) {
            widest = shift;
        }
    }
    // The sign is kept so that dark text on a light background also gives a positive mix.
    double span = channel(text, widest) - channel(background, widest);
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            uint32_t pixel = Pixel(x, y);
            if (pixel == background) {
                continue;
            }
            double mix = (channel(pixel, widest) - channel(background, widest)) / span;
            // White on 0x969696 has a span of 105, so a grey of 202 gives 52 / 105, about 0.5, and
            // passes. Black gives a negative mix and is rejected.
            bool blend = mix > 0 && mix <= 1;
            for (int shift : {0, 8, 16}) {
                double expected = channel(background, shift) +
                                  mix * (channel(text, shift) - channel(background, shift));
                // The tolerance of 3 absorbs the rounding of blended channels to whole numbers.
                blend = blend && std::abs(channel(pixel, shift) - expected) <= 3;
            }
            count += blend ? 1 : 0;
        }
    }
    return count;
}

// The peek returns at once when the queue is empty, and then nothing is dispatched.
void ScreensTest::TakeOneMessage() {
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::string ScreensTest::Snapshot(const std::string& name) {
    std::filesystem::path directory = VOD_SCREEN_SNAPSHOT_DIR;
    std::filesystem::create_directories(directory);
    std::string path = (directory / (name + ".png")).string();
    // An assertion can't be used in a function that returns a value, so the path comes back even
    // when writing failed.
    EXPECT_TRUE(headless::WriteSnapshot(path)) << path;
    return path;
}

std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& call) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // The added space makes the match end at a whole word: "TextOut" doesn't find "TextOutA"
        // lines. The call may include leading arguments, as in "TextOutA 350 300".
        if (line.compare(0, call.size() + 1, call + " ") == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// Unlike LinesOf this is a bare prefix match, so "TextOutA 1 1" also finds "TextOutA 1 10". A
// start past the end is allowed and returns lines.size(), so searches can be chained from an
// earlier result plus one. A missing line therefore sorts after the found ones, and an order check
// needs a further check against the size.
size_t Find(const std::vector<std::string>& lines, const std::string& prefix, size_t from) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0) {
            return i;
        }
    }
    return lines.size();
}
