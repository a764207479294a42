// What the SDL host's presentation costs, and whether a loop pacing itself on GetTickCount keeps
// its frame time with presents included. Runs on $DISPLAY, or on a private Xvfb without one.
#include "tests/sdl/private_display.h"

#include "platform/host.h"
#include "platform/test_hooks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr const char* benchCaption = "vod sdl bench";

std::unique_ptr<PrivateDisplay> privateDisplay;

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool OpenWindow() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SDLBENCH";
    if (RegisterClassExA(&windowClass) == 0) {
        return false;
    }
    return CreateWindowExA(0, "SDLBENCH", benchCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200,
                           800, 600, nullptr, nullptr, windowClass.hInstance, nullptr) != nullptr;
}

// Takes and dispatches what is queued, as the game's loops do one message at a time.
void DrainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

void ResizeWindow(int width, int height) {
    std::string id = RunCommand(std::string("xdotool search --name '^") + benchCaption + "$'");
    RunCommand("xdotool windowsize --sync " + std::string(strtok(id.data(), "\n")) + " " +
               std::to_string(width) + " " + std::to_string(height));
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 200) {
        DrainQueue();
    }
}

// What a play frame changes: the score line at the top, the ball somewhere in the middle and
// the paddle at the bottom, each a band of rows drawn across the field. Returns those bands.
std::vector<standin::RowBand> DrawSomething(int frame) {
    auto colour = static_cast<uint32_t>(frame * 2654435761u) & 0xFFFFFF;
    HDC dc = GetDC(standin::MainWindow());
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ displaced = SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    int ballTop = 100 + frame % 400;
    std::vector<standin::RowBand> bands;
    for (auto [top, rows] : {std::pair{0, 20}, std::pair{ballTop, 22}, std::pair{555, 12}}) {
        // Without a pen the fill stops a pixel short of the right and bottom edges.
        Rectangle(dc, 0, top, standin::framebufferWidth + 1, top + rows + 1);
        bands.push_back({top, top + rows});
    }
    SelectObject(dc, displaced);
    DeleteObject(brush);
    ReleaseDC(standin::MainWindow(), dc);
    return bands;
}

void Present(benchmark::State& state, int windowWidth, int windowHeight) {
    ResizeWindow(windowWidth, windowHeight);
    int frame = 0;
    for (auto _ : state) {
        std::vector<standin::RowBand> bands = DrawSomething(frame++);
        HostPresent(standin::CurrentPicture(), bands);
    }
    ResizeWindow(800, 600);
}

void BM_Present800x600(benchmark::State& state) {
    Present(state, 800, 600);
}
BENCHMARK(BM_Present800x600)->Unit(benchmark::kMicrosecond);

void BM_PresentScaled1600x1200(benchmark::State& state) {
    Present(state, 1600, 1200);
}
BENCHMARK(BM_PresentScaled1600x1200)->Unit(benchmark::kMicrosecond);

void BM_PresentFitted1000x900(benchmark::State& state) {
    Present(state, 1000, 900);
}
BENCHMARK(BM_PresentFitted1000x900)->Unit(benchmark::kMicrosecond);

// A full-HD screen: the field at 1.8x, filtered.
void BM_PresentFitted1920x1080(benchmark::State& state) {
    Present(state, 1920, 1080);
}
BENCHMARK(BM_PresentFitted1920x1080)->Unit(benchmark::kMicrosecond);

// A small window: the field at 0.83x, averaged.
void BM_PresentShrunk700x500(benchmark::State& state) {
    Present(state, 700, 500);
}
BENCHMARK(BM_PresentShrunk700x500)->Unit(benchmark::kMicrosecond);

// One PeekMessageA per frame, then a frame that notes the tick count, draws and busy-waits until
// 15 ms have passed, as the play loop does. Reports the real interval between frame ends.
void BM_PacedLoop15ms(benchmark::State& state) {
    constexpr DWORD frameMs = 15;
    const int seconds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> intervals;
        auto previous = std::chrono::steady_clock::now();
        DWORD runStart = GetTickCount();
        int frame = 0;
        while (GetTickCount() - runStart < static_cast<DWORD>(seconds) * 1000) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
            DWORD frameStart = GetTickCount();
            DrawSomething(frame++);
            while (GetTickCount() - frameStart < frameMs) {
            }
            auto now = std::chrono::steady_clock::now();
            intervals.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
            previous = now;
        }
        intervals.erase(intervals.begin()); // the first includes the set-up before the loop
        double sum = 0;
        for (double interval : intervals) {
            sum += interval;
        }
        double mean = sum / static_cast<double>(intervals.size());
        double squares = 0;
        for (double interval : intervals) {
            squares += (interval - mean) * (interval - mean);
        }
        state.counters["frames"] = static_cast<double>(intervals.size());
        state.counters["mean_ms"] = mean;
        state.counters["stddev_ms"] = std::sqrt(squares / static_cast<double>(intervals.size()));
        state.counters["min_ms"] = *std::min_element(intervals.begin(), intervals.end());
        state.counters["max_ms"] = *std::max_element(intervals.begin(), intervals.end());
    }
}
BENCHMARK(BM_PacedLoop15ms)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (getenv("DISPLAY") == nullptr) {
        privateDisplay = std::make_unique<PrivateDisplay>();
        std::string why;
        if (!privateDisplay->Start(1920, 1280, &why)) {
            fprintf(stderr, "sdl_bench: %s\n", why.c_str());
            return 1;
        }
    }
    if (!OpenWindow()) {
        return 1;
    }
    DrainQueue();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindow(standin::MainWindow());
    return 0;
}
