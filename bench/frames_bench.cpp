// What a play frame and a title frame cost on the headless host, set against a plain fill of
// as many pixels as each frame writes, measured in the same run.
//
// Both frames end in a busy-wait on the virtual clock; its cost (a run of clock reads) is
// measured on its own and taken off. The summary lines at the end, "NAME VALUE", are what
// bench/run reads.
#include "core/game_state.h"
#include "platform/host_headless.h"
#include "platform/standin.h"
#include "screens/play_screen.h"
#include "screens/surface.h"
#include "screens/title_screen.h"
#include "shell/window_services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// No colour either frame draws: a pixel that still has it after the frame was not written.
constexpr uint32_t untouched = 0x00123457;
constexpr int fieldPixels = standin::framebufferWidth * standin::framebufferHeight;

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        surface = BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The game as WinMain leaves it after two title frames (the second one is the steady kind, on
// black cells), with the prompt showing.
GameState titleState;
// Play with every brick standing and the ball in mid-field on its way down: a frame with no hit.
GameState playState;
long playPixels = 0;
long titlePixels = 0;

long PixelsWrittenBy(void (*frame)(), const GameState& state) {
    uint32_t* pixels = standin::Framebuffer();
    std::fill(pixels, pixels + fieldPixels, untouched);
    game = state;
    frame();
    return std::count_if(pixels, pixels + fieldPixels,
                         [](uint32_t pixel) { return pixel != untouched; });
}

void SetUpOnce() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "FRAMESBENCH";
    RegisterClassExA(&windowClass);
    gameWindow = CreateWindowExA(0, "FRAMESBENCH", "vod", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                                 200, 800, 600, nullptr, nullptr, nullptr, nullptr);
    surface = GetDC(gameWindow);
    if (gameWindow == nullptr || surface == nullptr) {
        fprintf(stderr, "frames_bench: no window on the headless host\n");
        exit(1);
    }
    SetUpGame();
    game.gameSeconds = 1;
    DrawTitleFrame();
    DrawTitleFrame();
    titleState = game;
    game.gameSeconds = 0;
    game.ballY = 320;
    playState = game;
    playPixels = PixelsWrittenBy(PlayFrame, playState);
    titlePixels = PixelsWrittenBy(DrawTitleFrame, titleState);
}

void PlayFrameWithWait(benchmark::State& state) {
    for (auto _ : state) {
        game = playState;
        PlayFrame();
    }
    state.counters["pixels"] = static_cast<double>(playPixels);
}

void TitleFrameWithWait(benchmark::State& state) {
    for (auto _ : state) {
        game = titleState;
        DrawTitleFrame();
    }
    state.counters["pixels"] = static_cast<double>(titlePixels);
}

// The frames' own wait: note the time, then read the clock until so many virtual
// milliseconds have passed. A call in between, as the drawing is in a frame, makes the first
// read count as a fresh one.
void WaitOnly(benchmark::State& state) {
    const DWORD frameMilliseconds = static_cast<DWORD>(state.range(0));
    for (auto _ : state) {
        SetBkColor(surface, 0);
        DWORD start = GetTickCount();
        SetBkColor(surface, 0);
        while (GetTickCount() - start < frameMilliseconds) {
        }
    }
}

void Fill(benchmark::State& state) {
    uint32_t* pixels = standin::Framebuffer();
    const long count = state.range(0);
    uint32_t colour = 0;
    for (auto _ : state) {
        std::fill(pixels, pixels + count, colour++);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
}

// Keeps the median of each benchmark's repetitions for the summary.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medianMicros;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // Every benchmark here reports in microseconds.
                medianMicros[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(const MedianReporter& reporter, const std::string& name) {
    auto found = reporter.medianMicros.find(name);
    if (found == reporter.medianMicros.end()) {
        fprintf(stderr, "frames_bench: no median for %s\n", name.c_str());
        exit(1);
    }
    return found->second;
}

} // namespace

int main(int argc, char** argv) {
    SetUpOnce();
    constexpr int repetitions = 15;
    auto timed = [](benchmark::internal::Benchmark* bench) {
        bench->Unit(benchmark::kMicrosecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.05);
    };
    timed(benchmark::RegisterBenchmark("play_frame_with_wait", PlayFrameWithWait));
    timed(benchmark::RegisterBenchmark("play_wait", WaitOnly)->Arg(15));
    timed(benchmark::RegisterBenchmark("play_fill", Fill)->Arg(playPixels));
    timed(benchmark::RegisterBenchmark("title_frame_with_wait", TitleFrameWithWait));
    timed(benchmark::RegisterBenchmark("title_wait", WaitOnly)->Arg(50));
    timed(benchmark::RegisterBenchmark("title_fill", Fill)->Arg(titlePixels));

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double playFrame = Median(reporter, "play_frame_with_wait") - Median(reporter, "play_wait");
    double playFill = Median(reporter, "play_fill");
    double titleFrame = Median(reporter, "title_frame_with_wait") - Median(reporter, "title_wait");
    double titleFill = Median(reporter, "title_fill");
    printf("play_frame_us %.2f\n", playFrame);
    printf("play_pixels %ld\n", playPixels);
    printf("play_fill_us %.2f\n", playFill);
    printf("play_ratio %.2f\n", playFrame / playFill);
    printf("title_frame_us %.2f\n", titleFrame);
    printf("title_pixels %ld\n", titlePixels);
    printf("title_fill_us %.2f\n", titleFill);
    printf("title_ratio %.2f\n", titleFrame / titleFill);
    return 0;
}
