// Whole games on vod-headless: each scenario is a script of timed input with the exit status,
// the sound log, the key pixels of its snapshots and the trace lines it must produce; a few short
// ones compare their whole call trace with a reviewed copy in tests/shell/expected/, and a few
// whole games a summary of every second of play. Games played live in vod and recorded
// (tests/shell/recorded/) replay to their own ends.
//
// VOD_UPDATE_EXPECTED=1 rewrites those copies from the current build instead of comparing; review
// the difference (git diff tests/shell/expected) before committing it.
#include "platform/headless/png_file.h"
#include "tests/screen_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace screen_colours;

// A look at one snapshot: how many pixels of a box show a colour. With a background given, the
// anti-aliased edges of text (mixes of the two colours) count too, and the background does not.
struct ScreenCheck {
    const char* shot;
    const char* what;
    int x, y, width, height;
    uint32_t colour;
    int atLeast;
    int atMost;
    bool text = false;
    uint32_t background = black;
};

ScreenCheck Pixel(const char* shot, const char* what, int x, int y, uint32_t colour) {
    return {shot, what, x, y, 1, 1, colour, 1, 1};
}
ScreenCheck TextIn(const char* shot, const char* what, int x, int y, int width, int height,
                   uint32_t colour, int atLeast, uint32_t background = black) {
    return {shot, what, x, y, width, height, colour, atLeast, width * height, true, background};
}
ScreenCheck NoTextIn(const char* shot, const char* what, int x, int y, int width, int height,
                     uint32_t colour) {
    return {shot, what, x, y, width, height, colour, 0, 0, true, black};
}

struct Scenario {
    const char* name;
    const char* script;
    uint32_t startTick;
    int status;
    // sounds.log in full.
    std::vector<std::string> sounds;
    std::vector<ScreenCheck> screens;
    // Trace lines that must appear in this order ("MS Call args", or without the time to match
    // at any time), and trace lines that must appear nowhere (without the time).
    std::vector<std::string> traceInOrder;
    std::vector<std::string> traceNowhere;
    // Compare the whole trace with expected/NAME.trace.
    bool wholeTrace = false;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "1234 Call args" without its time stamp.
std::string WithoutTime(const std::string& line) {
    size_t space = line.find(' ');
    return space == std::string::npos ? line : line.substr(space + 1);
}

bool StartsWithDigit(const std::string& text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// Whether a pixel is the text colour or an anti-aliased mix of it with the background.
bool IsTextPixel(uint32_t pixel, uint32_t text, uint32_t background) {
    if (pixel == background) {
        return false;
    }
    int strongest = 0;
    double share = 0;
    for (int shift : {16, 8, 0}) {
        int t = static_cast<int>(text >> shift & 0xFF);
        int b = static_cast<int>(background >> shift & 0xFF);
        if (std::abs(t - b) > strongest) {
            strongest = std::abs(t - b);
            share = double(static_cast<int>(pixel >> shift & 0xFF) - b) / (t - b);
        }
    }
    if (share <= 0 || share > 1.001) {
        return false;
    }
    for (int shift : {16, 8, 0}) {
        int t = static_cast<int>(text >> shift & 0xFF);
        int b = static_cast<int>(background >> shift & 0xFF);
        int p = static_cast<int>(pixel >> shift & 0xFF);
        if (std::abs(p - (b + share * (t - b))) > 3) {
            return false;
        }
    }
    return true;
}

// A run of vod-headless in a directory of its own, kept when the test fails.
class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vod-scenario-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        if (!HasFailure()) {
            fs::remove_all(directory);
        } else {
            std::printf("the run's files are kept in %s\n", directory.c_str());
        }
    }

    // Runs vod-headless on a script with its output in the test's directory.
    int Run(const std::string& scriptText, uint32_t startTick, uint32_t maxMs = 120000) {
        fs::path script = directory / "script.txt";
        std::ofstream(script, std::ios::binary) << scriptText;
        std::vector<std::string> arguments = {VOD_HEADLESS,
                                              "--script",
                                              script.string(),
                                              "--out",
                                              (directory / "out").string(),
                                              "--trace",
                                              "--start-tick",
                                              std::to_string(startTick),
                                              "--max-ms",
                                              std::to_string(maxMs)};
        return RunWith(arguments);
    }

    // Runs vod-headless with these arguments (the program's path first).
    int RunWith(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        fs::path errors = directory / "stderr.txt";
        pid_t child = fork();
        if (child == 0) {
            int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) {
                _exit(99);
            }
            execv(argv[0], argv.data());
            _exit(98);
        }
        int waitStatus = 0;
        waitpid(child, &waitStatus, 0);
        stderrText = ReadAll(errors);
        return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
    }

    void CheckScreen(const ScreenCheck& check) {
        png::Image image;
        std::string error;
        fs::path path = directory / "out" / (std::string(check.shot) + ".png");
        if (!png::ReadFile(path.string(), &image, &error)) {
            ADD_FAILURE() << check.shot << ".png: " << error;
            return;
        }
        ASSERT_EQ(image.width, 800);
        ASSERT_EQ(image.height, 600);
        int count = 0;
        for (int y = check.y; y < check.y + check.height; ++y) {
            for (int x = check.x; x < check.x + check.width; ++x) {
                uint32_t pixel = image.pixels[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF;
                bool counts = check.text ? IsTextPixel(pixel, check.colour, check.background)
                                         : pixel == check.colour;
                count += counts ? 1 : 0;
            }
        }
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06X", check.colour);
        EXPECT_TRUE(count >= check.atLeast && count <= check.atMost)
            << check.shot << ": " << check.what << ": " << count << " pixels of " << colour
            << " in " << check.width << "x" << check.height << " at (" << check.x << ", " << check.y
            << "), expected " << check.atLeast << " to " << check.atMost;
    }

    // Compares text with the reviewed copy expected/FILE (lines starting with "#" are notes), or
    // with VOD_UPDATE_EXPECTED=1 rewrites the copy under a first line saying what it is.
    void CompareWithExpected(const std::string& file, const std::string& whatItIs,
                             const std::string& text) {
        fs::path expectedPath = fs::path(VOD_EXPECTED_DIR) / file;
        const char* update = std::getenv("VOD_UPDATE_EXPECTED");
        if (update != nullptr && std::string(update) == "1") {
            std::ofstream(expectedPath, std::ios::binary) << "# " << whatItIs << "\n" << text;
            std::printf("rewrote %s\n", expectedPath.filename().c_str());
            return;
        }
        ASSERT_TRUE(fs::exists(expectedPath))
            << expectedPath.filename() << " is missing; make it with VOD_UPDATE_EXPECTED=1";
        std::vector<std::string> expected = LinesOf(ReadAll(expectedPath));
        std::erase_if(expected, [](const std::string& line) { return line.starts_with("#"); });
        std::vector<std::string> actual = LinesOf(text);
        size_t first = 0;
        while (first < expected.size() && first < actual.size() &&
               expected[first] == actual[first]) {
            ++first;
        }
        if (first == expected.size() && first == actual.size()) {
            return;
        }
        ADD_FAILURE() << "the run differs from " << expectedPath.filename() << " at line "
                      << first + 1
                      << ":\n  expected: " << (first < expected.size() ? expected[first] : "(end)")
                      << "\n  actual:   " << (first < actual.size() ? actual[first] : "(end)")
                      << "\nIf the change is intended, run with VOD_UPDATE_EXPECTED=1 and "
                         "review the difference.";
    }

    void CompareWholeTrace(const std::string& name, const std::string& trace) {
        CompareWithExpected(name + ".trace",
                            "The call trace of the scenario " + name +
                                " (scenario_test.cpp); VOD_UPDATE_EXPECTED=1 rewrites it.",
                            trace);
    }

    fs::path directory;
    std::string stderrText;
};

class ScenarioTest : public HeadlessRun, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ScenarioTest, Runs) {
    const Scenario& scenario = GetParam();
    int status = Run(scenario.script, scenario.startTick);
    // A sanitizer's findings end the run with a status of its own, shown with its stderr here.
    EXPECT_EQ(status, scenario.status) << "stderr: " << stderrText;

    EXPECT_EQ(LinesOf(ReadAll(directory / "out" / "sounds.log")), scenario.sounds);

    for (const ScreenCheck& check : scenario.screens) {
        CheckScreen(check);
    }

    std::string trace = ReadAll(directory / "out" / "trace.log");
    std::vector<std::string> lines = LinesOf(trace);
    size_t from = 0;
    for (const std::string& wanted : scenario.traceInOrder) {
        bool timed = StartsWithDigit(wanted);
        auto found = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                  [&](const std::string& line) {
                                      return timed ? line == wanted : WithoutTime(line) == wanted;
                                  });
        if (found == lines.end()) {
            ADD_FAILURE() << "trace line \"" << wanted << "\" missing"
                          << (from > 0 ? " after \"" + lines[from - 1] + "\"" : "");
            break;
        }
        from = static_cast<size_t>(found - lines.begin()) + 1;
    }
    for (const std::string& unwanted : scenario.traceNowhere) {
        auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return WithoutTime(line) == unwanted;
        });
        EXPECT_TRUE(found == lines.end()) << "unexpected trace line \"" << *found << "\"";
    }

    if (scenario.wholeTrace) {
        CompareWholeTrace(scenario.name, trace);
    }
}

// Timing on the headless host: title frames take 50 virtual ms and play frames 15, so the title
// loop takes its messages at 0, 50, 100... and, once play has started at T, the play loop at T,
// T + 15, T + 30... A script event takes effect at the first such poll at or after its time.
// The one-second timer starts at 0 and falls due at 1000, 2000...; input goes before it.
const Scenario scenarios[] = {
    {
        "EscapeOnTheTitle",
        "50 shot first_frame\n"
        "100 shot second_frame\n"
        "100 tap ESCAPE\n",
        0,
        27,
        {},
        {
            // Nothing has set the background colour yet when the first frame draws the glyphs.
            Pixel("first_frame", "first glyph cell on white", 201, 101, white),
            TextIn("first_frame", "first glyph in red on white", 200, 100, 100, 100, red, 400,
                   white),
            Pixel("second_frame", "first glyph cell on black", 201, 101, black),
            TextIn("second_frame", "first glyph", 200, 100, 100, 100, red, 400),
            TextIn("second_frame", "second glyph", 350, 100, 100, 100, green, 400),
            TextIn("second_frame", "third glyph", 500, 100, 100, 100, blue, 400),
            Pixel("second_frame", "oval", 260, 237, grey),
            TextIn("second_frame", "name in the oval", 350, 230, 80, 16, white, 20, grey),
            TextIn("second_frame", "first rule line", 150, 300, 500, 16, white, 100),
            TextIn("second_frame", "cheat list", 1, 1, 300, 16, hintGrey, 50),
            // The prompt shows only while the game clock is odd: not in the first second.
            NoTextIn("second_frame", "start prompt", 280, 470, 520, 130, promptGreen),
        },
        {"100 PeekMessageA 0 0 1 = 1 256 27", "KillTimer 1", "ReleaseDC"},
        {"PlaySoundA #202 0x4000D"},
        true,
    },
    {
        "CloseButtonOnTheTitle",
        "100 close\n",
        0,
        0,
        {},
        {},
        // The close goes through DefWindowProcA; the quit message ends the loop one frame later.
        {"100 PeekMessageA 0 0 1 = 1 16 0", "100 PostQuitMessage 0",
         "150 PeekMessageA 0 0 1 = 1 18 0", "KillTimer 1", "ReleaseDC"},
        {},
        true,
    },
    {
        "EnterHeldBeforeTheFirstFrameEnds",
        "0 down RETURN\n"
        "55 shot before_erase\n"
        "70 shot after_erase\n"
        "100 tap ESCAPE\n",
        0,
        27,
        {"50 #202 0x4000D"},
        {
            // The title loop took the Enter key-down at 0, the play loop takes its WM_CHAR at 50
            // and the paint at 65: the first play frame draws over the title, the paint erases
            // it, and the next frames draw the game over black.
            Pixel("before_erase", "title oval between two bricks", 277, 237, grey),
            // The rule line left of the ball, which falls at x 483.
            TextIn("before_erase", "title rule line", 150, 300, 300, 16, white, 60),
            Pixel("after_erase", "title oval gone", 277, 237, black),
            NoTextIn("after_erase", "title rule line gone", 150, 300, 300, 16, white),
            Pixel("after_erase", "top-left brick", 100, 60, firstBrick),
            Pixel("after_erase", "bottom-right brick", 680, 255, lastBrick),
            Pixel("after_erase", "paddle", 390, 565, paddleBlue),
            Pixel("after_erase", "floor line", 10, 561, white),
            TextIn("after_erase", "score line", 10, 10, 780, 16, white, 200),
        },
        {"50 GetAsyncKeyState 13 = -32768", "50 PlaySoundA #202 0x4000D", "50 InvalidateRect 0 1",
         "50 ShowCursor 0 = -1", "65 BeginPaint", "65 DefWindowProcA 20",
         "110 PeekMessageA 0 0 1 = 1 256 27"},
        {},
        true,
    },
    {
        "CloseButtonInPlay",
        "0 down RETURN\n"
        "100 up RETURN\n"
        "500 close\n",
        0,
        0,
        {"50 #202 0x4000D"},
        {},
        {"500 PeekMessageA 0 0 1 = 1 16 0", "500 PostQuitMessage 0",
         "515 PeekMessageA 0 0 1 = 1 18 0", "KillTimer 1", "ReleaseDC"},
        {},
    },
    {
        // F1 would win at once, F2 lose and F3 score in play; on the title they do nothing.
        "FunctionKeysOnTheTitle",
        "100 tap F1\n"
        "200 tap F2\n"
        "300 tap F3\n"
        "350 shot title\n"
        "400 tap RETURN\n"
        "600 tap ESCAPE\n",
        0,
        27,
        {"400 #202 0x4000D"},
        {
            Pixel("title", "oval", 260, 237, grey),
            TextIn("title", "first glyph", 200, 100, 100, 100, red, 400),
        },
        {"100 PeekMessageA 0 0 1 = 1 256 112", "200 PeekMessageA 0 0 1 = 1 256 113",
         "300 PeekMessageA 0 0 1 = 1 256 114", "TextOutA 10 10 \"Your scores:    0\" 17",
         "TextOutA 200 10 \"Destroyed grid:    0\" 20", "610 PeekMessageA 0 0 1 = 1 256 27"},
        {"TextOutA 10 10 \"Your scores:  100\" 17", "TextOutA 10 10 \"Your scores: -200\" 17",
         "PlaySoundA \"celt1\" 0x40005", "PlaySoundA \"french22\" 0x40005"},
    },
    {
        // Ticks at 1000 and 2000 count on the title (the prompt blinks with them); play starts
        // at 2600 with the clock at 0, and the tick at 3000 makes it 1.
        "TimerTicksOnTheTitleAreResetAtPlay",
        "1500 shot odd_second\n"
        "2500 shot even_second\n"
        "2600 tap RETURN\n"
        "2700 shot play\n"
        "3100 tap ESCAPE\n",
        0,
        27,
        {"2600 #202 0x4000D"},
        {
            TextIn("odd_second", "start prompt", 350, 490, 100, 16, promptGreen, 30),
            NoTextIn("even_second", "start prompt", 280, 470, 520, 130, promptGreen),
            TextIn("play", "score line", 10, 10, 780, 16, white, 200),
        },
        {"1000 PeekMessageA 0 0 1 = 1 275 1", "1000 TextOutA 350 490 \"按回车键开始\" 12",
         "2000 PeekMessageA 0 0 1 = 1 275 1", "2600 TextOutA 400 10 \"Game time:    0\" 15",
         "TextOutA 400 10 \"Game time:    1\" 15", "3110 PeekMessageA 0 0 1 = 1 256 27"},
        {"TextOutA 400 10 \"Game time:    2\" 15", "TextOutA 400 10 \"Game time:    3\" 15"},
    },
    {
        // F1 at 1000 is taken at 1010; that frame ends at 1025 with 24 bricks counted.
        "F1WinsWithTheJingleAndAFourSecondPause",
        "0 down RETURN\n"
        "100 up RETURN\n"
        "1000 tap F1\n"
        "1100 shot win\n"
        "4900 shot win_late\n",
        0,
        112, // the F1 key-down was the last message taken
        {"50 #202 0x4000D", "1025 celt1 0x40005"},
        {
            TextIn("win", "YOU WIN! in red", 225, 200, 400, 90, red, 1000),
            TextIn("win", "effective scores in white", 200, 350, 400, 35, white, 300),
            Pixel("win", "bricks cleared", 100, 60, black),
            Pixel("win", "paddle cleared", 390, 565, black),
            TextIn("win_late", "YOU WIN! still", 225, 200, 400, 90, red, 1000),
        },
        {"1010 PeekMessageA 0 0 1 = 1 256 112", "1025 PlaySoundA \"celt1\" 0x40005",
         "1025 TextOutA 225 200 \"YOU WIN!\" 8",
         "1025 TextOutA 200 350 \"Effective scores:    0.0\" 24", "1025 Sleep 4000",
         "5025 KillTimer 1", "5025 ReleaseDC"},
        {},
    },
    {
        "F2LosesWithTheJingleAndAThreeSecondPause",
        "0 down RETURN\n"
        "100 up RETURN\n"
        "1000 tap F2\n"
        "1100 shot lose\n"
        "3900 shot lose_late\n",
        0,
        113, // the F2 key-down
        {"50 #202 0x4000D", "1025 french22 0x40005"},
        {
            TextIn("lose", "YOU LOSE! in green", 210, 250, 400, 90, green, 1000),
            TextIn("lose", "hint at the top left", 1, 1, 300, 16, white, 100),
            Pixel("lose", "bricks cleared", 100, 60, black),
            TextIn("lose_late", "YOU LOSE! still", 210, 250, 400, 90, green, 1000),
        },
        {"1010 PeekMessageA 0 0 1 = 1 256 113", "1010 TextOutA 10 10 \"Your scores: -200\" 17",
         "1025 PlaySoundA \"french22\" 0x40005", "1025 Sleep 3000", "4025 KillTimer 1",
         "4025 ReleaseDC"},
        {},
    },
    {
        // Start tick 0 puts the ball at x 483, beside the paddle: three misses and two bricks
        // take the score to -140. The last message before the lose screen was the tick at 7010,
        // so the status is the timer's id.
        "ALossByMissesEndsWithTheLastMessagesParameter",
        "0 down RETURN\n"
        "100 up RETURN\n",
        0,
        1,
        {"50 #202 0x4000D", "7535 french22 0x40005"},
        {},
        {"TextOutA 10 10 \"Your scores:  -50\" 17", "TextOutA 10 10 \"Your scores:  -90\" 17",
         "7010 PeekMessageA 0 0 1 = 1 275 1", "7535 Sleep 3000", "10535 ReleaseDC"},
        {},
    },
    {
        // Five F3 presses at once are taken one message per play frame, each key-down adding
        // 100 in its frame; the tick due at 1000 waits behind them. (Repeats of a key held down
        // would merge into one waiting key-down instead: hence the releases in between.)
        "ABurstOfKeyDownsIsTakenOnePerFrame",
        "0 down RETURN\n"
        "100 up RETURN\n"
        "1000 down F3\n1000 up F3\n"
        "1000 down F3\n1000 up F3\n"
        "1000 down F3\n1000 up F3\n"
        "1000 down F3\n1000 up F3\n"
        "1000 down F3\n1000 up F3\n"
        "1300 tap ESCAPE\n",
        0,
        27,
        {"50 #202 0x4000D"},
        {},
        {"1010 PeekMessageA 0 0 1 = 1 256 114", "1010 TextOutA 10 10 \"Your scores:  100\" 17",
         "1025 PeekMessageA 0 0 1 = 1 257 114", "1025 TextOutA 10 10 \"Your scores:  100\" 17",
         "1040 PeekMessageA 0 0 1 = 1 256 114", "1040 TextOutA 10 10 \"Your scores:  200\" 17",
         "1070 PeekMessageA 0 0 1 = 1 256 114", "1070 TextOutA 10 10 \"Your scores:  300\" 17",
         "1100 PeekMessageA 0 0 1 = 1 256 114", "1100 TextOutA 10 10 \"Your scores:  400\" 17",
         "1130 PeekMessageA 0 0 1 = 1 256 114", "1130 TextOutA 10 10 \"Your scores:  500\" 17",
         "1160 PeekMessageA 0 0 1 = 1 275 1", "1160 TextOutA 10 10 \"Your scores:  500\" 17"},
        {"TextOutA 10 10 \"Your scores:  600\" 17"},
    },
    {
        // F1 held on the title, Enter pressed over it and F1 let go: the title took its repeats
        // (F1 does nothing there), and the one still waiting as play starts is dropped, so the
        // game is not won before its first frame. F1's release is the first message of play.
        "ACheatHeldOnTheTitleDoesNotActInPlay",
        "0 down F1 repeat\n"
        "700 down RETURN\n"
        "701 up F1\n"
        "760 up RETURN\n"
        "1000 tap ESCAPE\n",
        0,
        27,
        {"700 #202 0x4000D"},
        {},
        {"650 PeekMessageA 0 0 1 = 1 256 112", "700 ShowCursor 0 = -1",
         "700 PeekMessageA 0 0 1 = 1 15 0", "715 PeekMessageA 0 0 1 = 1 257 112"},
        {"PlaySoundA \"celt1\" 0x40005"},
    },
};

// Test names and failure messages show the scenario's name, not its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

INSTANTIATE_TEST_SUITE_P(WholeGame, ScenarioTest, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

// ---- Whole games compared end to end -----------------------------------------------------------
//
// Each game is summed up once a second of the run from its call trace: the four figures of the
// score line as last drawn, the ball's centre and the paddle's left edge. The summary ends with
// the exit status, the sounds and a hash of the last picture, so that a change anywhere in a
// long game shows, and is compared with a reviewed copy, expected/NAME.summary.

struct SummarisedGame {
    const char* name;
    // With "shot last" at the last play frame's poll: the picture it shows is that of the frame
    // before, the last one the end screen does not cover.
    std::string script;
    uint32_t startTick;
    uint32_t maxMs;
    int status;
};

// An arrow held for a number of play frames (15 ms each) from a time on.
struct Hold {
    uint32_t ms;
    const char* key;
    int frames;
};

// Lines "MS ..." in time order; lines of equal time keep their order.
std::string InTimeOrder(std::vector<std::pair<uint32_t, std::string>> lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script;
    for (const auto& [ms, line] : lines) {
        script += std::to_string(ms) + " " + line + "\n";
    }
    return script;
}

// Enter held through the first title frame, then the holds, and the shot "last" at shotMs.
std::string HoldsScript(const std::vector<Hold>& holds, uint32_t shotMs) {
    std::vector<std::pair<uint32_t, std::string>> lines = {
        {0, "down RETURN"}, {100, "up RETURN"}, {shotMs, "shot last"}};
    for (const Hold& hold : holds) {
        lines.push_back({hold.ms, std::string("down ") + hold.key});
        lines.push_back(
            {hold.ms + 15 * static_cast<uint32_t>(hold.frames), std::string("up ") + hold.key});
    }
    return InTimeOrder(lines);
}

// The holds were printed by WholeGame.DISABLED_PrintsTheHoldsOfAScriptablePlayer in
// tests/core/whole_game_test.cpp, a player that once per fall holds one arrow for as long as the
// paddle needs to meet the ball; it was run for the start ticks 0, 11, 22, 33, 44, 55, 4321 and
// 987654, and start tick 55 was the one of them that won. It wins at 84860 ms after three misses.
const std::vector<Hold> winningHolds = {
    {50, "RIGHT", 54},    {2750, "RIGHT", 10},  {7040, "LEFT", 163},   {9830, "LEFT", 65},
    {13280, "RIGHT", 6},  {18020, "LEFT", 3},   {22130, "RIGHT", 74},  {28970, "RIGHT", 66},
    {34520, "RIGHT", 10}, {37970, "LEFT", 135}, {43520, "RIGHT", 49},  {49070, "RIGHT", 11},
    {55280, "RIGHT", 1},  {60830, "LEFT", 30},  {66380, "RIGHT", 186}, {69170, "RIGHT", 107},
    {74720, "LEFT", 81},  {80270, "RIGHT", 28},
};

// The same player at start tick 22 knocks out 22 bricks and loses at 80015 ms on its fifth miss;
// it is the longest of the games those start ticks lost.
const std::vector<Hold> losingHolds = {
    {50, "RIGHT", 40},     {2750, "RIGHT", 10},   {5540, "LEFT", 113},  {8330, "LEFT", 66},
    {11780, "LEFT", 45},   {17330, "RIGHT", 4},   {21440, "RIGHT", 92}, {24890, "RIGHT", 120},
    {27680, "RIGHT", 103}, {36140, "RIGHT", 3},   {41690, "LEFT", 73},  {45800, "RIGHT", 4},
    {53300, "RIGHT", 19},  {56750, "LEFT", 125},  {60860, "LEFT", 132}, {65600, "RIGHT", 101},
    {70340, "RIGHT", 138}, {73130, "RIGHT", 100},
};

// Sixteen rounds of six seconds: each arrow held with auto-repeat for a while, and F3's hundred
// points, enough to outlast the misses of a paddle that does not follow the ball. F2 ends the
// game at 100 s with 22 bricks down.
std::string CheatingScript() {
    std::vector<std::pair<uint32_t, std::string>> lines = {
        {0, "down RETURN"}, {100, "up RETURN"}, {100000, "tap F2"}, {100010, "shot last"}};
    for (uint32_t round = 0; round < 16; ++round) {
        uint32_t at = 6000 * round;
        lines.insert(lines.end(), {{at + 500, "down LEFT repeat"},
                                   {at + 1700, "up LEFT"},
                                   {at + 2500, "down RIGHT repeat"},
                                   {at + 3900, "up RIGHT"},
                                   {at + 4500, "tap F3"}});
    }
    return InTimeOrder(lines);
}

// The status is the last message's parameter: the timer's id 1 after the natural ends, F2's key
// code 113 after the cheat.
const SummarisedGame summarisedGames[] = {
    {"NaturalWin", HoldsScript(winningHolds, 84845), 55, 200000, 1},
    {"NaturalLoss", HoldsScript(losingHolds, 80000), 22, 200000, 1},
    {"LongGameWithCheatsAndHeldKeys", CheatingScript(), 20261218, 200000, 113},
};

// The figure of a score-line text: what follows its colon.
std::string FigureOf(const std::string& text) {
    size_t colon = text.find(':');
    size_t from = text.find_first_not_of(' ', colon + 1);
    size_t quote = text.find('"', from);
    return colon == std::string::npos || from == std::string::npos
               ? "?"
               : text.substr(from, quote - from);
}

// A line each second of play, then the end screen's texts, from the trace.
std::string SummaryOfTrace(const fs::path& tracePath) {
    std::ifstream trace(tracePath);
    std::string score, bricks, clock, ratio, ball = "?", paddle = "?";
    bool playing = false;
    bool ended = false;
    uint32_t nextSecond = 1;
    std::string summary;
    auto emitUpTo = [&](uint32_t ms) {
        for (; nextSecond * 1000 <= ms; ++nextSecond) {
            if (!playing) {
                continue;
            }
            char line[160];
            std::snprintf(line, sizeof line,
                          "%4u s  score %5s  bricks %2s  clock %4s  ratio %6s  ball %-7s  "
                          "paddle %s\n",
                          nextSecond, score.c_str(), bricks.c_str(), clock.c_str(), ratio.c_str(),
                          ball.c_str(), paddle.c_str());
            summary += line;
        }
    };
    for (std::string line; std::getline(trace, line);) {
        uint32_t ms = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
        emitUpTo(ms);
        std::string call = WithoutTime(line);
        int l = 0, t = 0, r = 0, b = 0;
        // The jingle starts the end screen: from there on its texts, and no more seconds.
        if (call.starts_with("PlaySoundA \"celt1\"") ||
            call.starts_with("PlaySoundA \"french22\"")) {
            playing = false;
            ended = true;
        }
        if (ended) {
            if (call.starts_with("TextOutA ")) {
                summary += "end screen " + call + "\n";
            }
        } else if (call.starts_with("TextOutA 10 10 ")) {
            score = FigureOf(call);
            playing = true;
        } else if (call.starts_with("TextOutA 200 10 ")) {
            bricks = FigureOf(call);
        } else if (call.starts_with("TextOutA 400 10 ")) {
            clock = FigureOf(call);
        } else if (call.starts_with("TextOutA 590 10 ")) {
            ratio = FigureOf(call);
        } else if (std::sscanf(call.c_str(), "Ellipse %d %d %d %d", &l, &t, &r, &b) == 4) {
            ball = std::to_string((l + r) / 2) + "," + std::to_string((t + b) / 2);
        } else if (std::sscanf(call.c_str(), "Rectangle %d 560 %d 570", &l, &r) == 2) {
            paddle = std::to_string(l);
        }
    }
    return summary;
}

// FNV-1a over the picture's pixels, 0xRRGGBB each in four bytes, row by row.
std::string HashOfPicture(const fs::path& path) {
    png::Image image;
    std::string error;
    if (!png::ReadFile(path.string(), &image, &error)) {
        return "(" + error + ")";
    }
    uint64_t hash = 0xcbf29ce484222325;
    for (uint32_t pixel : image.pixels) {
        for (int shift : {0, 8, 16, 24}) {
            hash = (hash ^ ((pixel & 0xFFFFFF) >> shift & 0xFF)) * 0x100000001b3;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

class GameSummaryTest : public HeadlessRun, public ::testing::WithParamInterface<SummarisedGame> {};

TEST_P(GameSummaryTest, MatchesItsReviewedSummary) {
    const SummarisedGame& played = GetParam();
    int status = Run(played.script, played.startTick, played.maxMs);
    EXPECT_EQ(status, played.status) << "stderr: " << stderrText;
    std::string summary = SummaryOfTrace(directory / "out" / "trace.log");
    summary += "exit status " + std::to_string(status) + "\n";
    for (const std::string& sound : LinesOf(ReadAll(directory / "out" / "sounds.log"))) {
        summary += "sound " + sound + "\n";
    }
    summary += "last picture of play " + HashOfPicture(directory / "out" / "last.png") + "\n";
    CompareWithExpected(std::string(played.name) + ".summary",
                        std::string("The game ") + played.name +
                            " (scenario_test.cpp) once a second: score, bricks, clock and ratio "
                            "as drawn, the ball's centre, the paddle's left; then how it ended "
                            "and a hash of the last picture. VOD_UPDATE_EXPECTED=1 rewrites it.",
                        summary);
}

void PrintTo(const SummarisedGame& played, std::ostream* out) {
    *out << played.name;
}

INSTANTIATE_TEST_SUITE_P(WholeGame, GameSummaryTest, ::testing::ValuesIn(summarisedGames),
                         [](const ::testing::TestParamInfo<SummarisedGame>& info) {
                             return std::string(info.param.name);
                         });

// ---- Games recorded live, replayed -------------------------------------------------------------
//
// Games played in vod on a private Xvfb with keys from xdotool (tests/record/make_fixtures.sh),
// and one played in the page in Chromium with keys through the DevTools protocol
// (tests/record/make_page_fixture.py), replayed from their recordings in tests/shell/recorded/:
// each must do again, frame for frame, what it did live (every second's sync check) and end with
// its own status and end screen.

struct RecordedGame {
    const char* name;
    int status;
    const char* lastSound; // the end screen's jingle, or nothing
};

class RecordedGameTest : public HeadlessRun, public ::testing::WithParamInterface<RecordedGame> {};

TEST_P(RecordedGameTest, ReplaysAsPlayed) {
    const RecordedGame& played = GetParam();
    fs::path recording = fs::path(VOD_RECORDED_DIR) / (std::string(played.name) + ".vodrec");
    int status = RunWith(
        {VOD_HEADLESS, "--replay", recording.string(), "--out", (directory / "out").string()});
    EXPECT_EQ(status, played.status) << "stderr: " << stderrText;
    EXPECT_EQ(stderrText, "");
    std::vector<std::string> sounds = LinesOf(ReadAll(directory / "out" / "sounds.log"));
    ASSERT_FALSE(sounds.empty());
    // The music as play started, after however many title frames the player took.
    EXPECT_TRUE(sounds.front().ends_with(" #202 0x4000D")) << sounds.front();
    if (*played.lastSound != '\0') {
        EXPECT_NE(sounds.back().find(played.lastSound), std::string::npos) << sounds.back();
    } else {
        EXPECT_EQ(sounds.size(), 1u);
    }
    EXPECT_TRUE(fs::exists(directory / "out" / "last.png"));
}

// The status is the last message's parameter: after the win in vod, the release of Left (37)
// that the last play frame took; after the loss and the win in the page, a timer tick's.
const RecordedGame recordedGames[] = {
    {"won", 37, "celt1"},
    {"lost", 1, "french22"},
    {"escaped", 27, ""},
    {"page_won", 1, "celt1"},
};

void PrintTo(const RecordedGame& played, std::ostream* out) {
    *out << played.name;
}

INSTANTIATE_TEST_SUITE_P(WholeGame, RecordedGameTest, ::testing::ValuesIn(recordedGames),
                         [](const ::testing::TestParamInfo<RecordedGame>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
