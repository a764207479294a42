// vod-headless's command line, files and exit status, run as a program around a tiny game of
// the tests' own (fake_game.cpp), so they do not depend on the real game.
#include "platform/headless/png_file.h"
#include "platform/headless/script_headless.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string stderrText;
    std::string stdoutText;
};

// A run started and not yet waited for, and where its standard output and error go.
struct Running {
    pid_t pid = -1;
    fs::path errors;
    fs::path output;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vod-host-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        fs::create_directory(directory / "cwd");
    }
    void TearDown() override { fs::remove_all(directory); }

    fs::path WriteScript(const std::string& text) {
        fs::path path = directory / "script.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs the fake game's vod-headless in a working directory of its own, to its end.
    Outcome Start(const std::vector<std::string>& arguments,
                  const fs::path& output = "stdout.txt") {
        return Finish(Launch(arguments, output));
    }

    // Starts it, with standard output to output (in the test's directory unless absolute) and
    // standard error to a file of its own, and with the stopping signals at their defaults but
    // those in ignored, whatever the test itself was started with.
    Running Launch(const std::vector<std::string>& arguments, const fs::path& output = "stdout.txt",
                   const std::vector<int>& ignored = {}) {
        std::vector<std::string> all = {FAKE_GAME};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        Running run{-1, directory / ("stderr" + std::to_string(++launched) + ".txt"),
                    directory / output};
        fs::path cwd = directory / "cwd";
        run.pid = fork();
        if (run.pid == 0) {
            int fd = open(run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int outFd = open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0 || outFd < 0 || dup2(outFd, 1) < 0 ||
                chdir(cwd.c_str()) != 0) {
                _exit(99);
            }
            for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
                bool ignore = std::find(ignored.begin(), ignored.end(), stop) != ignored.end();
                signal(stop, ignore ? SIG_IGN : SIG_DFL);
            }
            execv(argv[0], argv.data());
            _exit(98);
        }
        return run;
    }

    // Waits for a run to end. One that hangs is killed after half a minute and reported as such.
    Outcome Finish(const Running& running) {
        Outcome run;
        int waitStatus = 0;
        for (int waited = 0; waitpid(running.pid, &waitStatus, WNOHANG) == 0; ++waited) {
            if (waited == 30000) {
                kill(running.pid, SIGKILL);
                waitpid(running.pid, &waitStatus, 0);
                ADD_FAILURE() << "the run hung";
                return run;
            }
            usleep(1000);
        }
        run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
        run.stderrText = ReadAll(running.errors);
        if (fs::is_regular_file(running.output)) { // not /dev/full
            run.stdoutText = ReadAll(running.output);
        }
        return run;
    }

    // A run into out that lasts (the fake game's title waits for a key) and writes every file,
    // once it is under way: when files of its own have appeared in out.
    Running StartLastingRun(const fs::path& out, const std::string& script,
                            const std::vector<int>& ignored = {}) {
        auto entries = [&out] {
            return std::distance(fs::directory_iterator(out), fs::directory_iterator());
        };
        auto before = entries();
        Running run = Launch({"--script", WriteScript(script).string(), "--out", out.string(),
                              "--trace", "--audio", "--max-ms", "97391547"},
                             "stdout.txt", ignored);
        for (int waited = 0; entries() == before && waited < 10000; ++waited) {
            usleep(1000);
        }
        usleep(50000); // well into the game, with its trace being written
        return run;
    }

    // The start tick of the frame a snapshot shows (the fake game paints it into every pixel).
    uint32_t ShotColour(const std::string& name) {
        png::Image image;
        std::string error;
        if (!png::ReadFile((directory / "out" / (name + ".png")).string(), &image, &error)) {
            ADD_FAILURE() << name << ": " << error;
            return 0xFFFFFFFF;
        }
        EXPECT_EQ(image.width, 800);
        EXPECT_EQ(image.height, 600);
        return image.pixels[0];
    }

    std::string Out() { return (directory / "out").string(); }

    fs::path directory;
    int launched = 0;
};

// The files in a directory, with their bytes.
using Files = std::map<std::string, std::string>;
Files FilesIn(const fs::path& folder) {
    Files files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadAll(entry.path());
    }
    return files;
}

// The names of the files that are not in both, or not the same in both.
std::string Changed(const Files& before, const Files& after) {
    std::string names;
    for (const auto& [name, bytes] : before) {
        auto found = after.find(name);
        names += found == after.end() || found->second != bytes ? name + " " : "";
    }
    for (const auto& [name, bytes] : after) {
        names += before.contains(name) ? "" : name + " ";
    }
    return names;
}

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(RunTest, ExitStatusIsTheGames) {
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {
        {"100 tap ESCAPE\n", 27}, // the last message's wParam
        {"100 close\n", 0},       // WM_QUIT from the close button
        {"100 tap SPACE\n", 7},   // the end screen's own status
    };
    for (const Case& one : cases) {
        Outcome run = Start({"--script", WriteScript(one.script).string(), "--max-ms", "5000"});
        EXPECT_EQ(run.status, one.status) << one.script;
        EXPECT_EQ(run.stderrText, "") << one.script;
    }
}

// Frames start every 15 ms from 0: a shot due at 100 is taken at the look at 105 and shows the
// frame that started at 90. A shot inside the end screen's Sleep shows the end screen; one due
// during the clean-up's wait after the last look is taken at exit; later ones are not.
TEST_F(RunTest, ShotsShowThePictureOfTheirTime) {
    fs::path script = WriteScript("0 shot first\n"
                                  "100 shot frame90\n"
                                  "105 shot frame90too\n"
                                  "106 shot frame105\n"
                                  "300 tap SPACE   # taken at 300, Sleep until 1300\n"
                                  "800 shot asleep\n"
                                  "1300 shot woken\n"
                                  "1305 shot cleanup\n"
                                  "1400 shot never\n");
    Outcome run = Start({"--script", script.string(), "--out", Out()});
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(ShotColour("first"), 0u); // nothing drawn yet
    EXPECT_EQ(ShotColour("frame90"), 90u);
    EXPECT_EQ(ShotColour("frame90too"), 90u);
    EXPECT_EQ(ShotColour("frame105"), 105u);
    EXPECT_EQ(ShotColour("asleep"), 0xABCDEFu);
    EXPECT_EQ(ShotColour("woken"), 0xABCDEFu);
    EXPECT_EQ(ShotColour("cleanup"), 0x123456u);
    EXPECT_FALSE(fs::exists(directory / "out" / "never.png"));
}

TEST_F(RunTest, MaxMsStopsTheRunWith124AndCompleteFiles) {
    fs::path script = WriteScript("500 shot before\n"
                                  "1000 shot at\n"
                                  "1500 shot after\n");
    Outcome run = Start({"--script", script.string(), "--out", Out() + "/nested/dir", "--trace",
                         "--max-ms", "1000", "--start-tick", "4294967000"});
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(CountLines(run.stderrText), 1) << run.stderrText;
    EXPECT_EQ(run.stderrText, "vod-headless: stopped by --max-ms at 1000 ms\n");
    fs::path out = directory / "out" / "nested" / "dir";
    EXPECT_TRUE(fs::exists(out / "before.png"));
    EXPECT_TRUE(fs::exists(out / "at.png"));
    EXPECT_FALSE(fs::exists(out / "after.png"));

    // The trace is complete up to the stop: it counts milliseconds from 0 while the tick count
    // starts where --start-tick put it, and wraps.
    std::string trace = ReadAll(out / "trace.log");
    EXPECT_EQ(trace.rfind("0 GetModuleHandleA 0\n", 0), 0u) << trace.substr(0, 200);
    EXPECT_NE(trace.find(" GetTickCount = 4294967000\n"), std::string::npos);
    EXPECT_NE(trace.find("\n990 GetTickCount = 694\n"), std::string::npos);
    EXPECT_NE(trace.find("\n510 Script shot before\n"), std::string::npos); // the look at 510
    EXPECT_EQ(trace.back(), '\n');
    EXPECT_EQ(ReadAll(out / "sounds.log"), "0 fake 0x3\n");
}

TEST_F(RunTest, MaxMsInsideASleepStopsThere) {
    fs::path script = WriteScript("45 tap SPACE\n"
                                  "500 shot asleep\n");
    Outcome run = Start({"--script", script.string(), "--out", Out(), "--max-ms", "600"});
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(ShotColour("asleep"), 0xABCDEFu);
}

TEST_F(RunTest, WithoutOutNothingIsWritten) {
    fs::path script = WriteScript("10 shot one\n20 close\n");
    Outcome run = Start({"--script", script.string(), "--max-ms", "1000"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::is_empty(directory / "cwd"));
}

TEST_F(RunTest, BadArgumentsGiveOneUsageLineAndStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},
        {"positional"},
        {"--script"},
        {"--script", ""},
        {"--max-ms", "ten"},
        {"--max-ms", "-1"},
        {"--max-ms", "10", "--max-ms", "20"},
        {"--start-tick", "4294967296"},
        {"--start-tick", " 5"},
        {"--trace"},
        {"--out", "x", "--trace", "--trace"},
        {"--audio"},
        {"--out", "x", "--audio", "--audio"},
        // A WAVE file cannot hold more: refused before the run, not lost after it.
        {"--out", "x", "--audio", "--max-ms", "0"},
        {"--out", "x", "--audio", "--max-ms", "97391548"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        Outcome run = Start(arguments);
        std::string shown;
        for (const std::string& argument : arguments) {
            shown += argument + " ";
        }
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(CountLines(run.stderrText), 1) << shown << ": " << run.stderrText;
        EXPECT_EQ(run.stderrText.rfind("vod-headless: ", 0), 0u) << run.stderrText;
        EXPECT_NE(run.stderrText.find("usage: vod-headless"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(directory / "cwd"));
}

TEST_F(RunTest, BadScriptsGiveOneLineAndStatus2) {
    fs::path script = WriteScript("0 tap RETURN\n10 jump\n");
    Outcome run = Start({"--script", script.string(), "--out", Out()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stderrText,
              "vod-headless: " + script.string() + ": line 2: unknown verb \"jump\"\n");
    EXPECT_FALSE(fs::exists(directory / "out")); // refused before anything was written

    run = Start({"--script", (directory / "missing.txt").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(CountLines(run.stderrText), 1);

    // A file too large is read only up to the size limit.
    fs::path large = WriteScript(std::string(headless::maxScriptBytes + 100, '#'));
    run = Start({"--script", large.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stderrText,
              "vod-headless: " + large.string() + ": line 1: the script is larger than 1 MiB\n");
}

// Only a regular file is read as a script: a named pipe would keep the run waiting for a writer,
// or for one that never closes, and a device may never end.
TEST_F(RunTest, ScriptsThatCouldKeepTheRunWaitingAreRefused) {
    fs::path fifo = directory / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::path written = directory / "written-fifo";
    ASSERT_EQ(mkfifo(written.c_str(), 0600), 0);
    int writer = open(written.c_str(), O_RDWR); // a writer that never closes
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "100 close\n", 10), 10);
    fs::path linked = directory / "linked";
    fs::create_symlink(fifo, linked);
    const std::pair<std::string, const char*> cases[] = {
        {fifo.string(), "a named pipe"},     {written.string(), "a named pipe"},
        {linked.string(), "a named pipe"},   {"/dev/zero", "a character device"},
        {directory.string(), "a directory"},
    };
    for (const auto& [path, kind] : cases) {
        Outcome run = Start({"--script", path});
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_EQ(run.stderrText, "vod-headless: cannot read " + path + ": it is " + kind +
                                      ", not a regular file\n");
    }
    close(writer);
}

TEST_F(RunTest, HelpAndProblemsWithTheFilesGiven) {
    Outcome run = Start({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stdoutText.rfind("usage: vod-headless", 0), 0u) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find("125"), std::string::npos) << "the statuses are listed";
    EXPECT_EQ(run.stderrText, "");
    run = Start({"--help"}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderrText, "vod-headless: cannot write the usage: No space left on device\n");

    fs::path script = WriteScript("\xEF\xBB\xBF"
                                  "100 tap ESCAPE\n"); // as Windows editors save
    run = Start({"--script", script.string()});
    EXPECT_EQ(run.status, 27) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    fs::path dangling = directory / "dangling";
    fs::create_symlink(directory / "nowhere", dangling);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--out", dangling.string()},
         "--out: " + dangling.string() + " is a symbolic link to " +
             (directory / "nowhere").string() + ", which does not exist"},
        {{"--out", script.string()},
         "--out: " + script.string() + " exists and is not a directory"},
    };
    for (const Case& one : cases) {
        run = Start(one.arguments);
        EXPECT_EQ(run.status, 2) << one.message;
        EXPECT_EQ(run.stderrText, "vod-headless: " + one.message + "\n");
    }
    EXPECT_FALSE(fs::exists(directory / "nowhere"));
}

TEST_F(RunTest, ADefaultTimeLimitEndsEveryRunAndZeroLiftsIt) {
    Outcome run = Start({}); // the fake game's title would wait for ever
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(run.stderrText, "vod-headless: stopped by the default time limit at 3600000 ms "
                              "(--max-ms N to change it, 0 for none)\n");

    run = Start({"--script", WriteScript("3600100 close\n").string(), "--max-ms", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
}

TEST_F(RunTest, HeardSoundOnlyWithAudioAndForTheWholeRun) {
    fs::path script = WriteScript("1000 close\n");
    Outcome run = Start({"--script", script.string(), "--out", Out()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::exists(directory / "out" / "sounds.log"));
    EXPECT_FALSE(fs::exists(directory / "out" / "heard.wav"));

    run = Start({"--script", script.string(), "--out", Out(), "--audio"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
    std::string wave = ReadAll(directory / "out" / "heard.wav");
    ASSERT_GE(wave.size(), 44u);
    auto byte = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(wave[at]));
    };
    uint32_t dataBytes = byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24;
    EXPECT_EQ(dataBytes, wave.size() - 44);
    // 16-bit samples at 22,050 a second up to the run's end, a little after the close.
    EXPECT_GE(dataBytes, 2u * 22050 * 1000 / 1000);
    EXPECT_LE(dataBytes, 2u * 22050 * 1100 / 1000);
}

// Whatever stands where an output file goes, a planted link's target keeps its bytes.
TEST_F(RunTest, OutputFilesAreCreatedFreshWithoutFollowingLinks) {
    enum Planted { Symlink, DanglingSymlink, HardLink, OldFile };
    struct Case {
        const char* name;
        Planted planted;
    };
    const Case cases[] = {
        {"sounds.log", Symlink},
        {"trace.log", Symlink},
        {"heard.wav", Symlink},
        {"shot.png", Symlink},
        {"trace.log", DanglingSymlink},
        {"heard.wav", HardLink}, // its other name keeps the old bytes
        {"sounds.log", OldFile}, // a previous run's output is replaced
    };
    fs::path script = WriteScript("100 shot shot\n200 tap ESCAPE\n");
    fs::path precious = directory / "precious";
    fs::path out = directory / "out";
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name + std::string(one.planted == Symlink ? " symlink" : " other"));
        fs::remove_all(out);
        fs::remove(precious);
        fs::create_directory(out);
        fs::path planted = out / one.name;
        if (one.planted != DanglingSymlink) {
            std::ofstream(precious) << "precious\n";
        }
        if (one.planted == Symlink || one.planted == DanglingSymlink) {
            fs::create_symlink(precious, planted);
        } else if (one.planted == HardLink) {
            fs::create_hard_link(precious, planted);
        } else {
            fs::copy_file(precious, planted);
        }
        Outcome run =
            Start({"--script", script.string(), "--out", out.string(), "--trace", "--audio"});
        if (one.planted == Symlink || one.planted == DanglingSymlink) {
            EXPECT_EQ(run.status, 125);
            EXPECT_EQ(run.stderrText, "vod-headless: cannot write " + planted.string() +
                                          ": it is a symbolic link, which is not followed\n");
            EXPECT_TRUE(fs::is_symlink(planted));
        } else {
            EXPECT_EQ(run.status, 27);
            EXPECT_EQ(run.stderrText, "");
            EXPECT_FALSE(fs::is_symlink(planted));
            EXPECT_NE(ReadAll(planted), "precious\n");
        }
        if (one.planted == DanglingSymlink) {
            EXPECT_FALSE(fs::exists(precious));
        } else {
            EXPECT_EQ(ReadAll(precious), "precious\n");
        }
    }
}

// A full disk: each file that could not be written whole is named with the reason and removed,
// the rest are whole, the game runs to its end, and the status is vod-headless's own.
TEST_F(RunTest, OutputThatCannotBeWrittenWholeIsNamedAndRemoved) {
    fs::path disk = directory / "disk";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << strerror(errno);
    }
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    // Four seconds write about 130 KB of trace and 180 KB of heard sound: neither fits in
    // 64 KiB, while the shots (3 KB each) and the sound log do. A disk already full takes
    // nothing at all.
    struct Case {
        bool fullFromTheStart;
        std::vector<std::string> lost; // in the order they are found out
    };
    const Case cases[] = {
        {false, {"heard.wav", "trace.log"}},
        {true, {"a.png", "b.png", "heard.wav", "sounds.log", "trace.log"}},
    };
    fs::path script = WriteScript("500 shot a\n1000 shot b\n4000 tap ESCAPE\n");
    fs::path out = disk / "out";
    for (const Case& one : cases) {
        SCOPED_TRACE(one.fullFromTheStart ? "full from the start" : "filled by the run");
        fs::remove_all(out);
        fs::remove(disk / "filler");
        fs::create_directory(out);
        if (one.fullFromTheStart) {
            std::ofstream filler(disk / "filler", std::ios::binary);
            std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        Outcome run =
            Start({"--script", script.string(), "--out", out.string(), "--trace", "--audio"});
        EXPECT_EQ(run.status, 125);
        std::string expected;
        for (const std::string& name : one.lost) {
            expected += "vod-headless: cannot write " + (out / name).string() +
                        ": No space left on device\n";
        }
        EXPECT_EQ(run.stderrText, expected);
        std::set<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            left.insert(entry.path().filename().string());
        }
        std::set<std::string> whole = {"a.png", "b.png", "sounds.log"};
        for (const std::string& name : one.lost) {
            whole.erase(name);
        }
        EXPECT_EQ(left, whole);
        if (whole.contains("sounds.log")) {
            EXPECT_EQ(ReadAll(out / "sounds.log"), "0 fake 0x3\n");
        }
        for (const char* shot : {"a.png", "b.png"}) {
            png::Image image;
            std::string error;
            if (whole.contains(shot)) {
                EXPECT_TRUE(png::ReadFile((out / shot).string(), &image, &error)) << error;
            }
        }
    }
}

// A signal ends a run at the next call into the platform, with one line and 128 + its number;
// no file of the run appears, and what an earlier run left in the folder stays as it was.
TEST_F(RunTest, ASignalEndsTheRunAndKeepsNoneOfItsFiles) {
    fs::path out = directory / "out";
    fs::path script = WriteScript("100 shot a\n200 tap ESCAPE\n");
    ASSERT_EQ(
        Start({"--script", script.string(), "--out", out.string(), "--trace", "--audio"}).status,
        27);
    const Files earlier = FilesIn(out);
    ASSERT_EQ(earlier.size(), 4u); // a.png, heard.wav, sounds.log, trace.log

    const std::pair<int, std::string> signals[] = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal, name] : signals) {
        Running run = StartLastingRun(out, "0 shot a\n");
        ASSERT_EQ(kill(run.pid, signal), 0);
        Outcome stopped = Finish(run);
        EXPECT_EQ(stopped.status, 128 + signal) << name;
        EXPECT_EQ(CountLines(stopped.stderrText), 1) << stopped.stderrText;
        EXPECT_EQ(stopped.stderrText.rfind("vod-headless: stopped by " + name + " at ", 0), 0u)
            << stopped.stderrText;
        EXPECT_TRUE(stopped.stderrText.ends_with(" ms; no file of this run was kept\n"))
            << stopped.stderrText;
        EXPECT_EQ(Changed(earlier, FilesIn(out)), "") << name;
    }
}

// The bytes of a run's trace so far, under its temporary name.
uintmax_t TraceWritten(const fs::path& out) {
    uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        if (entry.path().filename().string().starts_with(".trace.log.")) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

// A signal that the run's starter ignores stays ignored, as nohup asks of SIGHUP and a shell of
// SIGINT in a background job: the run goes on writing its trace after it, and another signal
// still stops it.
TEST_F(RunTest, ASignalTheStarterIgnoresStaysIgnored) {
    fs::path out = directory / "out";
    fs::create_directory(out);
    const std::pair<int, int> cases[] = {{SIGHUP, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};
    for (const auto& [ignored, stop] : cases) {
        SCOPED_TRACE(strsignal(ignored));
        Running run = StartLastingRun(out, "", {ignored});
        ASSERT_EQ(kill(run.pid, ignored), 0);
        // The trace goes to disk a mebibyte at a time: two more mean that a whole write began
        // after the signal was sent, and so after the signal reached the run.
        uintmax_t written = TraceWritten(out);
        for (int waited = 0; TraceWritten(out) < written + (2 << 20) && waited < 10000; ++waited) {
            usleep(1000);
        }
        EXPECT_GE(TraceWritten(out), written + (2 << 20)) << "the run stopped writing";
        kill(run.pid, stop);
        Outcome stopped = Finish(run);
        EXPECT_EQ(stopped.status, 128 + stop) << stopped.stderrText;
        EXPECT_TRUE(fs::is_empty(out));
    }
}

// A run killed outright (SIGKILL, the out-of-memory killer) cannot remove its temporary files:
// the next run that has the folder to itself removes those of every name vod-headless writes,
// shots of other scripts' names too, and nothing else. A run that another still writing there
// keeps out takes nothing of that run's.
TEST_F(RunTest, TheNextRunRemovesWhatAKilledRunLeft) {
    fs::path out = directory / "out";
    fs::create_directory(out);
    fs::path precious = directory / "precious";
    std::ofstream(precious) << "precious\n";
    // Look-alikes of temporary files that vod-headless never makes: they stay.
    const char* others[] = {".sounds.log.ABC12", ".sounds.log.ABC123.bak", "sounds.log.ABC123",
                            ".notes.txt.ABC123", ".a b.png.ABC123",        ".a.png.ABC-12",
                            ".heard.wav.ABC12!"};
    for (const char* name : others) {
        std::ofstream(out / name) << "mine\n";
    }
    fs::create_symlink(precious, out / ".trace.log.ABC123");
    fs::create_directory(out / ".sounds.log.ABC123");
    const Files theirs = FilesIn(out);

    auto names = [&out] {
        std::set<std::string> all;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            all.insert(entry.path().filename().string());
        }
        return all;
    };
    Running killed = StartLastingRun(out, "0 shot old\n");
    std::set<std::string> left;
    for (const std::string& name : names()) {
        left.insert(theirs.contains(name) ? "" : name.substr(0, name.rfind('.')));
    }
    const std::set<std::string> temporaries = {"", ".old.png", ".sounds.log", ".trace.log"};
    EXPECT_EQ(left, temporaries);
    fs::path script = WriteScript("100 shot a\n200 tap ESCAPE\n");
    const std::set<std::string> during = names();
    Outcome refused = Start({"--script", script.string(), "--out", out.string()});
    EXPECT_EQ(refused.status, 2) << refused.stderrText;
    EXPECT_EQ(names(), during);
    ASSERT_EQ(kill(killed.pid, SIGKILL), 0);
    EXPECT_EQ(Finish(killed).status, 1000 + SIGKILL);

    Outcome next =
        Start({"--script", script.string(), "--out", out.string(), "--trace", "--audio"});
    EXPECT_EQ(next.status, 27) << next.stderrText;
    Files after = FilesIn(out);
    EXPECT_EQ(Changed(theirs, after), "a.png heard.wav sounds.log trace.log ");
    EXPECT_EQ(ReadAll(precious), "precious\n");
}

// Two runs into one folder at once would each replace the other's files: the second is refused
// before it writes anything, and the folder is free again once the first has ended.
TEST_F(RunTest, ASecondRunIntoTheSameOutIsRefused) {
    fs::path out = directory / "out";
    fs::create_directory(out);
    Running first = StartLastingRun(out, "");
    fs::path script = WriteScript("100 shot a\n200 tap ESCAPE\n");
    Outcome second = Start({"--script", script.string(), "--out", out.string()});
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.stderrText, "vod-headless: --out: " + out.string() +
                                     " is in use by another run of vod-headless\n");
    ASSERT_EQ(kill(first.pid, SIGTERM), 0);
    EXPECT_EQ(Finish(first).status, 128 + SIGTERM);
    EXPECT_TRUE(fs::is_empty(out));

    Outcome after = Start({"--script", script.string(), "--out", out.string()});
    EXPECT_EQ(after.status, 27) << after.stderrText;
    EXPECT_TRUE(fs::exists(out / "a.png"));
}

} // namespace
