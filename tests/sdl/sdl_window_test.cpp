// The SDL host on a private X server: the window, presentation, keys, close, resize, cursor.
#include "private_display.h"

#include "platform/controls/command_line.h"
#include "platform/sdl/present_sdl.h"
#include "platform/sdl/window_icons_sdl.h"
#include "platform/host.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* testCaption = "vod sdl test";

// What the test window procedure saw, in order.
std::vector<UINT> dispatched;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    dispatched.push_back(message);
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Fills [left, right) x [top, bottom) of the window with GDI, outline and inside in one colour,
// given as 0x00RRGGBB like the screenshots.
void FillField(int left, int top, int right, int bottom, uint32_t colour) {
    COLORREF colourRef = RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF);
    HDC dc = GetDC(standin::MainWindow());
    HBRUSH brush = CreateSolidBrush(colourRef);
    HPEN pen = CreatePen(PS_SOLID, 1, colourRef);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(brush);
    DeleteObject(pen);
    ReleaseDC(standin::MainWindow(), dc);
}

uint32_t FieldPixel(int x, int y) {
    return standin::Framebuffer()[y * standin::framebufferWidth + x];
}

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { StartDisplay(1280, 1024); }

    void StartDisplay(int width, int height) {
        std::string why;
        ASSERT_TRUE(display.Start(width, height, &why)) << why;
        dispatched.clear();
        standin::ResetGdi();
    }

    void TearDown() override {
        if (standin::MainWindow() != nullptr) {
            DestroyWindow(standin::MainWindow());
        }
        standin::ResetWindowManager();
        HostCloseWindow();
        display.Stop();
        controls::HostOptions() = controls::Options();
        sdlhost::SetProgramIcons({});
    }

    void OpenWindow() {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "SDLTEST";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA(0, "SDLTEST", testCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                                 200, 800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        std::string found =
            RunCommand(std::string("xdotool search --name '^") + testCaption + "$'");
        xWindow = strtoul(found.c_str(), nullptr, 10);
        ASSERT_NE(xWindow, 0ul) << "no X window is named \"" << testCaption << "\"";
        // Take what the new window has to say (its first paint, exposure, focus).
        PumpUntil([](const MSG&) { return false; }, 200);
    }

    std::string X(const std::string& command) {
        int status;
        std::string output = RunCommand(command, &status);
        EXPECT_EQ(status, 0) << command;
        return output;
    }
    std::string WindowId() const { return std::to_string(xWindow); }

    void Focus() { X("xdotool windowfocus --sync " + WindowId()); }

    // Takes and dispatches messages as a game loop does until one satisfies done, or the time is
    // up. Returns every message taken.
    std::vector<MSG> PumpUntil(const std::function<bool(const MSG&)>& done, int timeoutMs = 3000) {
        std::vector<MSG> taken;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                usleep(1000);
                continue;
            }
            taken.push_back(msg);
            if (msg.message != WM_QUIT) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (done(msg)) {
                break;
            }
        }
        return taken;
    }

    static std::function<bool(const MSG&)> Is(UINT message, WPARAM wParam) {
        return [=](const MSG& msg) { return msg.message == message && msg.wParam == wParam; };
    }

    // The window's client area on the screen, as X reports it.
    bool CoversTheScreen() {
        int x, y, width, height;
        ClientGeometry(&x, &y, &width, &height);
        return x == 0 && y == 0 && width == 1280 && height == 1024;
    }

    void ClientGeometry(int* x, int* y, int* width, int* height) {
        std::string info = X("xwininfo -id " + WindowId());
        auto field = [&](const char* label) {
            size_t at = info.find(label);
            return at == std::string::npos ? -1 : atoi(info.c_str() + at + strlen(label));
        };
        *x = field("Absolute upper-left X:");
        *y = field("Absolute upper-left Y:");
        *width = field("Width:");
        *height = field("Height:");
    }

    PrivateDisplay display;
    HWND window = nullptr;
    unsigned long xWindow = 0;
};

// The two ways of presenting: the host's own pick, which on a virtual X server without graphics
// hardware is the window surface, and a texture renderer, as on a desktop with a GPU (here on
// Mesa's software OpenGL).
class SdlPresentationTest : public SdlWindowTest,
                            public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        if (strcmp(GetParam(), "auto") == 0) {
            unsetenv("SDL_RENDER_DRIVER");
        } else {
            setenv("SDL_RENDER_DRIVER", GetParam(), 1);
        }
        SdlWindowTest::SetUp();
    }
    void TearDown() override {
        SdlWindowTest::TearDown();
        unsetenv("SDL_RENDER_DRIVER");
    }
    void OpenPresentedWindow() {
        OpenWindow();
        std::string presentation = sdlhost::PresentationName();
        if (strcmp(GetParam(), "auto") == 0) {
            EXPECT_EQ(presentation, "window surface") << "no graphics hardware under Xvfb";
        } else if (presentation != std::string("texture (") + GetParam() + ")") {
            GTEST_SKIP() << "no " << GetParam() << " renderer here, got " << presentation;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Presentations, SdlPresentationTest, ::testing::Values("auto", "opengl"));

TEST_F(SdlWindowTest, OpensAShownWindowWithItsCaptionAndAFieldSizedClientArea) {
    OpenWindow();
    std::string info = X("xwininfo -id " + WindowId());
    std::string quotedCaption = std::string("\"") + testCaption + "\"";
    EXPECT_NE(info.find(quotedCaption), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    int x, y, width, height;
    ClientGeometry(&x, &y, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // Where CreateWindowExA asked; with no window manager there is no frame around it.
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    // Resizable and maximisable: the size hints set no bounds a window manager would enforce.
    std::string hints = X("xprop -id " + WindowId() + " WM_NORMAL_HINTS");
    EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
    EXPECT_EQ(hints.find("minimum size"), std::string::npos) << hints;
}

// Sleep and PeekMessageA both put the framebuffer on the screen, where the client area is, in
// the framebuffer's colours, corner to corner.
TEST_P(SdlPresentationTest, SleepAndPeekMessagePresentTheFramebuffer) {
    OpenPresentedWindow();
    int x, y, width, height;
    ClientGeometry(&x, &y, &width, &height);
    FillField(0, 0, 10, 10, 0x00FF00);
    FillField(100, 50, 300, 150, 0xFF0000);
    FillField(790, 590, 800, 600, 0x0000FF);
    Sleep(1);
    Screenshot shot;
    ASSERT_TRUE(TakeScreenshot(display, &shot));
    EXPECT_EQ(shot.At(x + 0, y + 0), 0x00FF00u);
    EXPECT_EQ(shot.At(x + 9, y + 9), 0x00FF00u);
    EXPECT_EQ(shot.At(x + 10, y + 10), 0x000000u);
    EXPECT_EQ(shot.At(x + 100, y + 50), 0xFF0000u);
    EXPECT_EQ(shot.At(x + 299, y + 149), 0xFF0000u);
    EXPECT_EQ(shot.At(x + 300, y + 150), 0x000000u);
    EXPECT_EQ(shot.At(x + 799, y + 599), 0x0000FFu);

    FillField(100, 50, 300, 150, 0xFFFFFF);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(TakeScreenshot(display, &shot));
    EXPECT_EQ(shot.At(x + 200, y + 100), 0xFFFFFFu);
}

struct KeyCase {
    const char* xKey;
    int virtualKey;
};

// Every key the game reacts to, and a few others, arrive as WM_KEYDOWN and WM_KEYUP with their
// virtual key, and GetAsyncKeyState follows them.
TEST_F(SdlWindowTest, XKeysArriveAsKeyMessagesAndKeyStates) {
    const KeyCase cases[] = {
        {"Return", VK_RETURN},
        {"KP_Enter", VK_RETURN},
        {"Escape", VK_ESCAPE},
        {"Left", VK_LEFT},
        {"Right", VK_RIGHT},
        {"F1", VK_F1},
        {"F2", VK_F2},
        {"F3", VK_F3},
        {"space", VK_SPACE},
        {"a", 'A'},
        {"7", '7'},
        {"Up", VK_UP},
    };
    OpenWindow();
    Focus();
    for (const KeyCase& key : cases) {
        SCOPED_TRACE(key.xKey);
        X(std::string("xdotool keydown ") + key.xKey);
        std::vector<MSG> taken = PumpUntil(Is(WM_KEYDOWN, key.virtualKey));
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(taken.back().wParam, static_cast<WPARAM>(key.virtualKey));
        EXPECT_EQ(taken.back().lParam & (1 << 30), 0) << "a first press is not a repeat";
        EXPECT_NE(GetAsyncKeyState(key.virtualKey) & 0x8000, 0);

        X(std::string("xdotool keyup ") + key.xKey);
        taken = PumpUntil(Is(WM_KEYUP, key.virtualKey));
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_KEYUP));
        EXPECT_EQ(GetAsyncKeyState(key.virtualKey) & 0x8000, 0);
    }
}

// Both Enter keys are VK_RETURN: releasing one of two held keeps it down.
TEST_F(SdlWindowTest, TwoKeysOfOneVirtualKeyKeepItDownUntilBothAreUp) {
    OpenWindow();
    Focus();
    X("xdotool keydown Return keydown KP_Enter keyup Return");
    PumpUntil([](const MSG&) { return false; }, 300);
    EXPECT_NE(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);
    X("xdotool keyup KP_Enter");
    PumpUntil(Is(WM_KEYUP, VK_RETURN));
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);
}

// The X server's auto-repeat of a held key: more WM_KEYDOWN messages, marked as repeats, with
// no WM_KEYUP between them.
TEST_F(SdlWindowTest, AHeldKeyRepeatsAsRepeatMarkedKeyDowns) {
    OpenWindow();
    Focus();
    X("xdotool keydown Right");
    int repeats = 0;
    std::vector<MSG> taken = PumpUntil([&](const MSG& msg) {
        repeats += msg.message == WM_KEYDOWN && (msg.lParam & (1 << 30)) != 0;
        return repeats == 2;
    });
    EXPECT_NE(GetAsyncKeyState(VK_RIGHT) & 0x8000, 0);
    X("xdotool keyup Right");
    std::vector<MSG> keys;
    for (const MSG& msg : taken) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
            keys.push_back(msg);
        }
    }
    ASSERT_EQ(keys.size(), 3u);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(keys[i].wParam, static_cast<WPARAM>(VK_RIGHT));
        EXPECT_EQ((keys[i].lParam & (1 << 30)) != 0, i > 0) << "message " << i;
    }
}

// A key held while the window loses the focus would otherwise never be seen released.
TEST_F(SdlWindowTest, LosingTheFocusReleasesHeldKeys) {
    OpenWindow();
    Focus();
    X("xdotool keydown Right");
    PumpUntil(Is(WM_KEYDOWN, VK_RIGHT));
    ASSERT_NE(GetAsyncKeyState(VK_RIGHT) & 0x8000, 0);
    std::string root = X("xdotool search --maxdepth 0 --name ''");
    X("xdotool windowfocus " + std::string(strtok(root.data(), "\n")));
    std::vector<MSG> taken = PumpUntil(Is(WM_KEYUP, VK_RIGHT));
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT) & 0x8000, 0);
    X("xdotool keyup Right");
}

// The title bar's close button: WM_CLOSE reaches the window procedure, DefWindowProcA destroys
// the window (WM_DESTROY), and the quit message follows. The X window goes away.
TEST_F(SdlWindowTest, CloseRequestBecomesCloseDestroyQuit) {
    OpenWindow();
    dispatched.clear();
    X(std::string(X_CLIENT) + " close " + WindowId());
    std::vector<MSG> taken = PumpUntil([](const MSG& msg) { return msg.message == WM_QUIT; });
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(taken.back().wParam, 0u);
    std::vector<UINT> closing;
    for (UINT message : dispatched) {
        if (message == WM_CLOSE || message == WM_DESTROY) {
            closing.push_back(message);
        }
    }
    EXPECT_EQ(closing, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(standin::MainWindow(), nullptr);
    int status;
    RunCommand("xwininfo -id " + WindowId() + " >/dev/null 2>&1", &status);
    EXPECT_NE(status, 0) << "the X window is still there";
    // Presents after the window has gone do nothing.
    Sleep(1);
    GdiFlush();
}

// Uncovering the window asks for a paint, so that the background erase clears what was lost.
TEST_F(SdlWindowTest, UncoveringTheWindowMakesItPaint) {
    OpenWindow();
    FillField(0, 0, 800, 600, 0xFFFFFF);
    X(std::string(X_CLIENT) + " cover 100 100 300 200");
    std::vector<MSG> taken = PumpUntil([](const MSG& msg) { return msg.message == WM_PAINT; });
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(FieldPixel(200, 200), 0u) << "the paint erases with the class's black brush";
}

struct PlacementCase {
    int windowWidth;
    int windowHeight;
    SDL_Rect field; // where the field must appear inside the client area
};

// A window of another size paints afresh, then shows the whole field drawn at its size there,
// as large as fits with its aspect kept, between black bars.
TEST_P(SdlPresentationTest, AResizedWindowPaintsAndShowsTheFieldScaledBetweenBlackBars) {
    const PlacementCase cases[] = {
        {1000, 900, {0, 75, 1000, 750}},    // fitted, bars above and below
        {1700, 1300, {0, 12, 1700, 1275}},  // more than twice: fitted all the same
        {1300, 1800, {0, 412, 1300, 975}},  // taller than wide
        {2000, 1300, {133, 0, 1733, 1300}}, // wider than the field's aspect: bars left and right
        {600, 600, {0, 75, 600, 450}},      // smaller than the field: drawn smaller
    };
    display.Stop();
    StartDisplay(2000, 1500);
    OpenPresentedWindow();
    X("xdotool windowmove --sync " + WindowId() + " 0 0");
    for (const PlacementCase& placement : cases) {
        SCOPED_TRACE(std::to_string(placement.windowWidth) + "x" +
                     std::to_string(placement.windowHeight));
        FillField(0, 0, 800, 600, 0xFFFFFF);
        X("xdotool windowsize --sync " + WindowId() + " " + std::to_string(placement.windowWidth) +
          " " + std::to_string(placement.windowHeight));
        std::vector<MSG> taken = PumpUntil([](const MSG& msg) { return msg.message == WM_PAINT; });
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_PAINT));
        // The paint erased the whole field with the class's black brush.
        EXPECT_EQ(FieldPixel(0, 0), 0u);
        EXPECT_EQ(FieldPixel(400, 300), 0u);
        EXPECT_EQ(FieldPixel(799, 599), 0u);

        // Grey field, red top-left quarter, blue bottom-right quarter.
        FillField(0, 0, 800, 600, 0x808080);
        FillField(0, 0, 400, 300, 0xFF0000);
        FillField(400, 300, 800, 600, 0x0000FF);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        int x, y, width, height;
        ClientGeometry(&x, &y, &width, &height);
        ASSERT_EQ(width, placement.windowWidth);
        ASSERT_EQ(height, placement.windowHeight);
        Screenshot shot;
        ASSERT_TRUE(TakeScreenshot(display, &shot));
        const SDL_Rect& f = placement.field;
        int left = x + f.x;
        int top = y + f.y;
        int right = left + f.w;
        int bottom = top + f.h;
        EXPECT_EQ(shot.At(left, top), 0xFF0000u);
        EXPECT_EQ(shot.At(right - 1, bottom - 1), 0x0000FFu);
        EXPECT_EQ(shot.At(left + f.w / 2 - 2, top + 1), 0xFF0000u);
        EXPECT_EQ(shot.At(left + f.w / 2 + 2, top + 1), 0x808080u);
        EXPECT_EQ(shot.At(left + 1, top + f.h / 2 + 2), 0x808080u);
        if (f.y > 0) {
            EXPECT_EQ(shot.At(left + 1, top - 1), 0u);
            EXPECT_EQ(shot.At(right - 2, bottom), 0u);
        }
        if (f.x > 0) {
            EXPECT_EQ(shot.At(left - 1, top + 1), 0u);
            EXPECT_EQ(shot.At(right, bottom - 2), 0u);
        }
    }
}

// A game pad plugged in while the game runs (SDL's virtual joystick, laid out as a game
// controller): its controls hold keys as a keyboard's would, messages and key states alike,
// and unplugging it lets go of what it held.
TEST_F(SdlWindowTest, AGamePadHoldsKeysUntilReleasedOrUnplugged) {
    OpenWindow();
    Focus();
    // The host looks for pads once the first frame is shown, in its wait.
    DWORD waitStart = GetTickCount();
    while (GetTickCount() - waitStart < 5) {
    }
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    int index = SDL_JoystickAttachVirtualEx(&description);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    PumpUntil([](const MSG&) { return false; }, 200);

    // The virtual controller's buttons are numbered as SDL's controller buttons; its first axis
    // is the left stick's x.
    struct Control {
        const char* name;
        int button; // -1: the stick, to value
        int value;
        int virtualKey;
    };
    const Control controls[] = {
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, VK_LEFT},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, VK_RIGHT},
        {"A", SDL_CONTROLLER_BUTTON_A, 0, VK_RETURN},
        {"Start", SDL_CONTROLLER_BUTTON_START, 0, VK_RETURN},
        {"Back", SDL_CONTROLLER_BUTTON_BACK, 0, VK_ESCAPE},
        {"stick left", -1, -30000, VK_LEFT},
        {"stick right", -1, 30000, VK_RIGHT},
    };
    auto set = [&](const Control& control, bool down) {
        if (control.button >= 0) {
            SDL_JoystickSetVirtualButton(pad, control.button, down ? 1 : 0);
        } else {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX,
                                       static_cast<Sint16>(down ? control.value : 0));
        }
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        set(control, true);
        std::vector<MSG> taken = PumpUntil(Is(WM_KEYDOWN, control.virtualKey));
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(taken.back().lParam & (1 << 30), 0) << "a first press is not a repeat";
        EXPECT_NE(GetAsyncKeyState(control.virtualKey) & 0x8000, 0);
        set(control, false);
        taken = PumpUntil(Is(WM_KEYUP, control.virtualKey));
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_KEYUP));
        EXPECT_EQ(GetAsyncKeyState(control.virtualKey) & 0x8000, 0);
    }

    // A and Start both hold Enter: it stays down until the last of them is let go.
    set(controls[2], true);
    set(controls[3], true);
    PumpUntil(Is(WM_KEYDOWN, VK_RETURN));
    set(controls[2], false);
    PumpUntil([](const MSG&) { return false; }, 100);
    EXPECT_NE(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);

    // Unplugged with Start still held.
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    std::vector<MSG> taken = PumpUntil(Is(WM_KEYUP, VK_RETURN));
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);
}

bool Took(const std::vector<MSG>& taken, UINT message, WPARAM virtualKey) {
    for (const MSG& msg : taken) {
        if (msg.message == message && msg.wParam == virtualKey) {
            return true;
        }
    }
    return false;
}

// F11 and Alt+Enter switch desktop fullscreen on and off (as SDL records it: without a window
// manager nothing on the X screen changes). Both are the host's, so the program never sees them;
// Alt+Enter is not also Enter (on the title, Enter would start play): Alt arrives, Enter not.
// Without a window manager (as here, and in a kiosk) nobody answers a fullscreen request: the
// host covers the screen with the window itself, and puts it back where it was.
TEST_F(SdlWindowTest, F11AndAltEnterToggleFullscreenAndNeitherArrives) {
    OpenWindow();
    Focus();
    ASSERT_FALSE(CoversTheScreen());

    // Space after F11, for a key that does arrive: whatever F11 sent came before it.
    X("xdotool key F11 key space");
    std::vector<MSG> taken = PumpUntil(Is(WM_KEYUP, VK_SPACE));
    EXPECT_FALSE(Took(taken, WM_KEYDOWN, VK_F11));
    EXPECT_FALSE(Took(taken, WM_KEYUP, VK_F11));
    EXPECT_TRUE(CoversTheScreen());

    // Enter held through the Alt's release still belongs to the host: its repeats do not arrive.
    X("xdotool keydown alt keydown Return keyup alt sleep 0.7 keyup Return");
    taken = PumpUntil(Is(WM_KEYUP, VK_MENU));
    std::vector<MSG> more = PumpUntil([](const MSG&) { return false; }, 1000);
    taken.insert(taken.end(), more.begin(), more.end());
    EXPECT_TRUE(Took(taken, WM_KEYDOWN, VK_MENU));
    EXPECT_FALSE(Took(taken, WM_KEYDOWN, VK_RETURN));
    EXPECT_FALSE(Took(taken, WM_KEYUP, VK_RETURN));
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);
    EXPECT_FALSE(CoversTheScreen());
    int x, y, width, height;
    ClientGeometry(&x, &y, &width, &height);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // Enter alone is only a key.
    X("xdotool key Return");
    taken = PumpUntil(Is(WM_KEYUP, VK_RETURN));
    EXPECT_TRUE(Took(taken, WM_KEYDOWN, VK_RETURN));
    EXPECT_FALSE(CoversTheScreen());
}

// The sign's dark ground (the host's own colour, which the tests' fields never use).
constexpr uint32_t signGround = 0x202020;

// Pixels of a colour in the window's client area on the screen now.
long CountOnScreen(const PrivateDisplay& display, int x, int y, uint32_t colour) {
    Screenshot shot;
    if (!TakeScreenshot(display, &shot)) {
        return -1;
    }
    long count = 0;
    for (int row = y; row < y + 600; ++row) {
        for (int column = x; column < x + 800; ++column) {
            count += shot.At(column, row) == colour;
        }
    }
    return count;
}

// What a player does while the test's own thread is held inside the host (a pause blocks the
// program's PeekMessageA): runs on a thread of its own, the test pumping messages meanwhile.
class Player {
  public:
    explicit Player(std::function<void()> act)
        : thread_([this, act] {
              act();
              done_ = true;
          }) {}
    ~Player() { thread_.join(); }
    bool Done() const { return done_; }

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// P pauses and P goes on, and so does Pause: while paused the program's clock, timers and
// presents stand still, a sign shows over the field on the screen and not in the framebuffer,
// and neither key reaches the program. Going on takes the sign away.
TEST_F(SdlWindowTest, PauseKeysStopTheClockAndShowASignOnTheScreenOnly) {
    OpenWindow();
    Focus();
    int x, y, width, height;
    ClientGeometry(&x, &y, &width, &height);
    FillField(0, 0, 800, 600, 0x808080);
    Sleep(1);
    SetTimer(window, 7, 50, nullptr);
    for (const char* key : {"p", "Pause"}) {
        SCOPED_TRACE(key);
        long signDuringPause = -1;
        DWORD ticksBefore = GetTickCount();
        auto wallBefore = std::chrono::steady_clock::now();
        std::vector<MSG> taken;
        {
            Player player([&] {
                X(std::string("xdotool key ") + key);
                // The sign shows once the host has taken the key and stands still.
                int status;
                RunCommand(std::string(X_CLIENT) + " colour " + WindowId() + " 32,32,32 1000 10",
                           &status);
                usleep(1000000);
                signDuringPause = CountOnScreen(display, x, y, signGround);
                X(std::string("xdotool key ") + key);
            });
            while (!player.Done()) {
                std::vector<MSG> some = PumpUntil([](const MSG&) { return false; }, 50);
                taken.insert(taken.end(), some.begin(), some.end());
            }
        }
        std::vector<MSG> some = PumpUntil([](const MSG&) { return false; }, 300);
        taken.insert(taken.end(), some.begin(), some.end());
        DWORD ticks = GetTickCount() - ticksBefore;
        auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - wallBefore)
                        .count();
        EXPECT_GT(signDuringPause, 1000) << "no sign while paused";
        EXPECT_LT(ticks + 900, static_cast<DWORD>(wall)) << "the clock ran while paused";
        int timerTicks = 0;
        for (const MSG& msg : taken) {
            timerTicks += msg.message == WM_TIMER;
            EXPECT_FALSE((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
                         (msg.wParam == 'P' || msg.wParam == VK_PAUSE))
                << "the pause key reached the program";
        }
        // At most one tick per 50 ms of the program's clock, and one already due as it began.
        EXPECT_LE(timerTicks, static_cast<int>(ticks / 50 + 2)) << "timer ticks while paused";
        for (int i = 0; i < 800 * 600; ++i) {
            ASSERT_EQ(standin::Framebuffer()[i], 0x808080u) << "the sign is in the framebuffer";
        }
        EXPECT_EQ(CountOnScreen(display, x, y, signGround), 0) << "the sign stayed";
        EXPECT_EQ(CountOnScreen(display, x, y, 0x808080), 800 * 600);
    }
}

// While paused, Escape and the close button still end the program at once: Escape arrives, the
// close request too, and the program is not held again before it has taken them.
TEST_F(SdlWindowTest, EscapeAndCloseWhilePausedReachTheProgram) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        OpenWindow();
        Focus();
        std::vector<MSG> taken;
        {
            Player player([&] {
                X("xdotool key p");
                int status;
                RunCommand(std::string(X_CLIENT) + " colour " + WindowId() + " 32,32,32 1000 10",
                           &status);
                X(escape ? std::string("xdotool key Escape")
                         : std::string(X_CLIENT) + " close " + WindowId());
            });
            auto ended = escape ? Is(WM_KEYDOWN, VK_ESCAPE)
                                : [](const MSG& msg) { return msg.message == WM_QUIT; };
            taken = PumpUntil(ended, 10000);
        }
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, escape ? static_cast<UINT>(WM_KEYDOWN) : WM_QUIT);
        if (escape) {
            // Not held again: the queue goes on at once.
            auto before = std::chrono::steady_clock::now();
            PumpUntil([](const MSG&) { return false; }, 100);
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
            DestroyWindow(standin::MainWindow());
        }
        standin::ResetWindowManager();
        dispatched.clear();
        xWindow = 0;
    }
}

// M is the host's sound key: a brief sign says what it did, and goes by itself; the program
// never sees the key. (No audio device here: the sign says muted, then on again.)
TEST_F(SdlWindowTest, SoundKeyShowsABriefSignAndNeverReachesTheProgram) {
    OpenWindow();
    Focus();
    int x, y, width, height;
    ClientGeometry(&x, &y, &width, &height);
    X("xdotool key m");
    std::vector<MSG> taken = PumpUntil([](const MSG&) { return false; }, 300);
    EXPECT_GT(CountOnScreen(display, x, y, signGround), 1000) << "no sign after M";
    // Gone after a moment, with the program's picture back where it was.
    std::vector<MSG> later = PumpUntil([](const MSG&) { return false; }, 2000);
    taken.insert(taken.end(), later.begin(), later.end());
    EXPECT_EQ(CountOnScreen(display, x, y, signGround), 0) << "the sign stayed";
    EXPECT_FALSE(Took(taken, WM_KEYDOWN, 'M'));
    EXPECT_FALSE(Took(taken, WM_KEYUP, 'M'));
}

// The whole field shows, fitted to the screen: its corners' colours are where the fitted field's
// corners are (1280 x 1024: the field at 1280 x 960, 32 rows of bars above and below).
TEST_F(SdlWindowTest, FullscreenOptionOpensTheWindowInFullscreen) {
    controls::HostOptions().fullscreen = true;
    OpenWindow();
    Focus();
    EXPECT_TRUE(CoversTheScreen());
    FillField(0, 0, 800, 600, 0x808080);
    FillField(0, 0, 10, 10, 0x00FF00);
    FillField(790, 590, 800, 600, 0x0000FF);
    PumpUntil([](const MSG& msg) { return msg.message == WM_PAINT; });
    FillField(0, 0, 800, 600, 0x808080);
    FillField(0, 0, 10, 10, 0x00FF00);
    FillField(790, 590, 800, 600, 0x0000FF);
    Sleep(1);
    Screenshot shot;
    ASSERT_TRUE(TakeScreenshot(display, &shot));
    EXPECT_EQ(shot.At(0, 31), 0x000000u);
    EXPECT_EQ(shot.At(2, 34), 0x00FF00u);
    EXPECT_EQ(shot.At(640, 512), 0x808080u);
    EXPECT_EQ(shot.At(1277, 989), 0x0000FFu);
    EXPECT_EQ(shot.At(1279, 992), 0x000000u);
}

// On this 1280 x 1024 screen: 1.5 fits once the window moves onto it; 2 does not, and is
// lowered to the screen's 1.6 with a notice.
TEST_F(SdlWindowTest, ScaleOptionMultipliesTheClientAreaAsFarAsTheScreenHolds) {
    struct {
        double scale;
        int x, y, width, height;
        bool notice;
    } const cases[] = {{1.5, 80, 124, 1200, 900, false}, {2, 0, 64, 1280, 960, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        controls::HostOptions().scale = c.scale;
        testing::internal::CaptureStderr();
        OpenWindow();
        std::string said = testing::internal::GetCapturedStderr();
        int x, y, width, height;
        ClientGeometry(&x, &y, &width, &height);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(said.find("vod: --scale 2 does not fit the screen; 1.6 instead\n") !=
                      std::string::npos,
                  c.notice)
            << said;
        DestroyWindow(standin::MainWindow());
        standin::ResetWindowManager();
    }
}

standin::CursorImage SolidImage(int width, int height, int hotX, int hotY, uint32_t argb) {
    standin::CursorImage image;
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    image.argb.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

// The class cursor is what the pointer shows over the window, with its hot spot, until
// ShowCursor(FALSE) hides it; the class icon becomes the window's icon.
TEST_F(SdlWindowTest, ClassCursorShowsOverTheWindowUntilHiddenAndTheIconIsSet) {
    OpenWindow();
    EXPECT_EQ(X(std::string(X_CLIENT) + " icon " + WindowId()), "none\n");
    standin::CursorImage icon = SolidImage(32, 32, 0, 0, 0xFF00FF00);
    HostSetIcon(&icon);
    standin::CursorImage cursor = SolidImage(24, 24, 3, 5, 0xFFFF0000);
    HostSetCursor(&cursor);
    int x, y, width, height;
    ClientGeometry(&x, &y, &width, &height);
    X("xdotool mousemove " + std::to_string(x + 400) + " " + std::to_string(y + 300));
    PumpUntil([](const MSG&) { return false; }, 100);
    EXPECT_EQ(X(std::string(X_CLIENT) + " icon " + WindowId()), "32 32\n");
    EXPECT_EQ(X(std::string(X_CLIENT) + " cursor"), "24 24 3 5 576\n");

    ShowCursor(FALSE);
    PumpUntil([](const MSG&) { return false; }, 100);
    std::string hidden = X(std::string(X_CLIENT) + " cursor");
    EXPECT_EQ(hidden.substr(hidden.rfind(' ')), " 0\n") << "visible pixels in " << hidden;

    ShowCursor(TRUE);
    PumpUntil([](const MSG&) { return false; }, 100);
    EXPECT_EQ(X(std::string(X_CLIENT) + " cursor"), "24 24 3 5 576\n");

    HostSetCursor(nullptr);
    PumpUntil([](const MSG&) { return false; }, 100);
    EXPECT_NE(X(std::string(X_CLIENT) + " cursor"), "24 24 3 5 576\n");
}

// A PNG of one colour (0xAARRGGBB), made with libpng as the build makes the menu icons.
std::vector<unsigned char> SolidPng(int side, uint32_t argb) {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < side * side; ++i) {
        rgba.insert(rgba.end(),
                    {static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                     static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<unsigned char> png(size);
    EXPECT_NE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr), 0);
    png.resize(size);
    return png;
}

// A program's own icon set (vod carries the menu icons) replaces the class's icon: the window's
// _NET_WM_ICON holds every image, in its colours; a file that is no PNG is left out.
TEST_F(SdlWindowTest, ProgramIconSetBecomesEveryImageOfTheWindowIcon) {
    std::vector<unsigned char> white = SolidPng(16, 0xFFFFFFFF);
    std::vector<unsigned char> black = SolidPng(48, 0xFF000000);
    const unsigned char broken[] = "not a PNG";
    const sdlhost::IconFile files[] = {{white.data(), white.data() + white.size()},
                                       {broken, broken + sizeof broken},
                                       {black.data(), black.data() + black.size()}};
    sdlhost::SetProgramIcons(files);
    OpenWindow();
    standin::CursorImage classIcon = SolidImage(32, 32, 0, 0, 0xFF00FF00);
    HostSetIcon(&classIcon);
    PumpUntil([](const MSG&) { return false; }, 100);
    EXPECT_EQ(X(std::string(X_CLIENT) + " icons " + WindowId()),
              "16 16 256 256 0\n48 48 2304 0 2304\n");
}

} // namespace
