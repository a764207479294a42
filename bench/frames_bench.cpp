// What a play frame and a title frame cost on the headless host, set against a plain fill of
// as many pixels as each frame writes. The play frame is measured twice: as it is between hits
// and seconds, and with its score and game time new in every frame (the worst a player meets:
// every text of the score line drawn afresh). Two parts of the play frame, its bricks and its
// ball, are measured alone the same way.
//
// Frame and fill take turns within each iteration, and the ratio is the median of the
// iterations' own ratios, so that whatever else the machine is doing weighs on both alike. The
// frames (not the parts) end in a busy-wait on the virtual clock; its cost (a run of clock
// reads) is measured on its own and taken off. The summary lines at the end, "NAME VALUE", are
// what bench/run reads.
//
// With --picture WxH every frame also draws the picture of that size beside the field, as a
// window or page of that size has it drawn (SetPictureSize): what the frames cost a player whose
// window is not 800 x 600. The fills stay the field's.
#include "core/game_state.h"
#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "screens/play_screen.h"
#include "screens/surface.h"
#include "screens/title_screen.h"
#include "services/window_services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// No colour either frame draws: a pixel that still has it after the frame was not written.
constexpr uint32_t untouched = 0x00123457;
constexpr int fieldPixels = standin::framebufferWidth * standin::framebufferHeight;
constexpr DWORD playFrameMilliseconds = 15;
constexpr DWORD titleFrameMilliseconds = 50;

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        surface = BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct FrameKind {
    void (*draw)();
    // The game as the frame finds it, restored before every repetition so each draws the same.
    GameState start;
    long pixels;       // pixels the frame writes, each counted once
    double waitMicros; // what its busy-wait alone costs
    // Where given, changes the restored game before each repetition (n counts them).
    void (*vary)(long n);
};

// A score and a game time that no earlier repetition showed lately: all four texts of the score
// line (the ratio follows from the other two) differ from one frame to the next.
void NewScoreAndTime(long n) {
    game.score = static_cast<int>(n % 9973);
    game.gameSeconds = 1 + static_cast<int>(n % 997);
}

// The parts, with the pen the play frame draws them with.
void Bricks() {
    SelectObject(surface, blackPen);
    DrawBricks();
}

void Ball() {
    SelectObject(surface, blackPen);
    MoveAndDrawBall();
}

FrameKind play{PlayFrame, {}, 0, 0, nullptr};
FrameKind playChanging{PlayFrame, {}, 0, 0, NewScoreAndTime};
FrameKind title{DrawTitleFrame, {}, 0, 0, nullptr};
FrameKind bricks{Bricks, {}, 0, 0, nullptr};
FrameKind ball{Ball, {}, 0, 0, nullptr};

double MedianOf(std::vector<double>* samples) {
    auto middle = samples->begin() + static_cast<long>(samples->size() / 2);
    std::nth_element(samples->begin(), middle, samples->end());
    return *middle;
}

double MicrosBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

long PixelsWrittenBy(const FrameKind& frame) {
    uint32_t* pixels = standin::Framebuffer();
    std::fill(pixels, pixels + fieldPixels, untouched);
    game = frame.start;
    frame.draw();
    return std::count_if(pixels, pixels + fieldPixels,
                         [](uint32_t pixel) { return pixel != untouched; });
}

// The frames' own wait: note the time, then read the clock until so many virtual milliseconds
// have passed. A call in between, as the drawing is in a frame, makes the first read a fresh one.
void Wait(DWORD milliseconds) {
    SetBkColor(surface, 0);
    DWORD start = GetTickCount();
    SetBkColor(surface, 0);
    while (GetTickCount() - start < milliseconds) {
    }
}

double WaitMicros(DWORD milliseconds) {
    constexpr int batches = 101;
    constexpr int waitsPerBatch = 100;
    std::vector<double> perWait;
    for (int batch = 0; batch < batches; ++batch) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < waitsPerBatch; ++i) {
            Wait(milliseconds);
        }
        perWait.push_back(MicrosBetween(start, Clock::now()) / waitsPerBatch);
    }
    return MedianOf(&perWait);
}

// WinMain's start, then two title frames (the second one is the steady kind, on black cells)
// with the prompt showing; play then has every brick standing and the ball in mid-field on its
// way down: a frame with no hit. A picture size other than 0 x 0 is taken before the first frame.
void SetUpOnce(int pictureWidth, int pictureHeight) {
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
    if (pictureWidth > 0) {
        standin::SetPictureSize(pictureWidth, pictureHeight);
        standin::PresentPicture();
    }
    SetUpGame();
    game.gameSeconds = 1;
    DrawTitleFrame();
    DrawTitleFrame();
    title.start = game;
    game.gameSeconds = 0;
    game.ballY = 320;
    play.start = game;
    play.pixels = PixelsWrittenBy(play);
    title.pixels = PixelsWrittenBy(title);
    play.waitMicros = WaitMicros(playFrameMilliseconds);
    title.waitMicros = WaitMicros(titleFrameMilliseconds);
    // The changing frame writes nearly the same pixels (the digits move the glyphs' few pixels
    // below their cells by a few dozen of 96,000), and is set against the same fill.
    playChanging.start = play.start;
    playChanging.pixels = play.pixels;
    playChanging.waitMicros = play.waitMicros;
    for (FrameKind* part : {&bricks, &ball}) {
        part->start = play.start;
        part->pixels = PixelsWrittenBy(*part);
    }
}

void FillPixels(long count) {
    static uint32_t colour = 0;
    uint32_t* pixels = standin::Framebuffer();
    std::fill(pixels, pixels + count, colour++);
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
}

// Each iteration: one frame without its wait, then a fill of as many pixels. The benchmark's
// time is the frame's; the counters are the fill's median and the median frame / fill ratio.
void FrameAgainstFill(benchmark::State& state, const FrameKind* frame) {
    std::vector<double> fills;
    std::vector<double> ratios;
    long repetition = 0;
    for (auto _ : state) {
        game = frame->start;
        if (frame->vary != nullptr) {
            frame->vary(repetition++);
        }
        Clock::time_point frameStart = Clock::now();
        frame->draw();
        Clock::time_point fillStart = Clock::now();
        FillPixels(frame->pixels);
        Clock::time_point fillEnd = Clock::now();
        double drawing = MicrosBetween(frameStart, fillStart) - frame->waitMicros;
        double fill = MicrosBetween(fillStart, fillEnd);
        state.SetIterationTime(drawing / 1e6);
        fills.push_back(fill);
        ratios.push_back(drawing / fill);
    }
    state.counters["fill_us"] = MedianOf(&fills);
    state.counters["ratio"] = MedianOf(&ratios);
    state.counters["pixels"] = static_cast<double>(frame->pixels);
}

// Keeps the medians of each benchmark's repetitions for the summary.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the summary is read by scripts, often through a pipe.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    struct Medians {
        double frameMicros = -1;
        double fillMicros = -1;
        double ratio = -1;
    };
    std::map<std::string, Medians> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            Medians& kept = medians[run.run_name.function_name];
            kept.frameMicros = run.GetAdjustedRealTime(); // all in microseconds
            kept.fillMicros = run.counters.at("fill_us").value;
            kept.ratio = run.counters.at("ratio").value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintSummary(const MedianReporter& reporter, const char* name, const FrameKind& frame) {
    auto found = reporter.medians.find(name);
    if (found == reporter.medians.end()) {
        fprintf(stderr, "frames_bench: no median for %s\n", name);
        exit(1);
    }
    printf("%s_us %.2f\n", name, found->second.frameMicros);
    printf("%s_pixels %ld\n", name, frame.pixels);
    printf("%s_fill_us %.2f\n", name, found->second.fillMicros);
    printf("%s_ratio %.2f\n", name, found->second.ratio);
    printf("%s_wait_us %.3f\n", name, frame.waitMicros);
}

// Takes --picture WxH out of the arguments, for Google Benchmark to read the rest; false when it
// is there but not two sizes from 1 to 16384.
bool TakePictureSize(int* argc, char** argv, int* width, int* height) {
    for (int i = 1; i < *argc; ++i) {
        if (std::string(argv[i]) != "--picture") {
            continue;
        }
        char end = 0;
        if (i + 1 >= *argc || sscanf(argv[i + 1], "%dx%d%c", width, height, &end) != 2 ||
            *width < 1 || *height < 1 || *width > 16384 || *height > 16384) {
            return false;
        }
        std::copy(argv + i + 2, argv + *argc, argv + i);
        *argc -= 2;
        return true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!TakePictureSize(&argc, argv, &pictureWidth, &pictureHeight)) {
        fprintf(stderr, "frames_bench: --picture takes WIDTHxHEIGHT, each 1 to 16384\n");
        return 2;
    }
    SetUpOnce(pictureWidth, pictureHeight);
    const std::pair<const char*, FrameKind*> frames[] = {{"play_frame", &play},
                                                         {"play_frame_changing", &playChanging},
                                                         {"title_frame", &title},
                                                         {"play_bricks", &bricks},
                                                         {"play_ball", &ball}};
    for (auto [name, frame] : frames) {
        benchmark::RegisterBenchmark(name, FrameAgainstFill, frame)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.05);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto [name, frame] : frames) {
        PrintSummary(reporter, name, *frame);
    }
    return 0;
}
