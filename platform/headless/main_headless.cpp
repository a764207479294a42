// Entry point of vod-headless: the whole game on the headless host, driven by a script, with
// snapshots, the call trace, the sound log, the heard sound and a time limit.
#include "platform/headless/script_headless.h"
#include "platform/headless/host_headless.h"
#include "platform/headless/output_file.h"
#include "platform/headless/record_headless.h"
#include "platform/host.h"
#include "platform/record/recording_file.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* usage = "usage: vod-headless [--script FILE | --replay FILE] [--out DIR] "
                              "[--trace] [--audio] [--scale S] [--start-tick N] [--max-ms N] "
                              "[--record FILE] [--help]";
constexpr const char* help =
    "Runs the game on a virtual clock with scripted keys, no window and no sound card.\n"
    "\n"
    "  --script FILE    timed input, one \"MS VERB [ARGS]\" a line (see the README)\n"
    "  --out DIR        writes sounds.log and the script's shots into DIR, creating it\n"
    "  --trace          also writes DIR/trace.log, every call into the platform\n"
    "  --audio          also writes DIR/heard.wav, what would have been heard\n"
    "  --scale S        draws the picture, and so the shots, S times the field's 800 x 600\n"
    "                   (0.25 to 6: 1.5 as well as 2), as a window of that size shows it\n"
    "  --start-tick N   the tick count at start (seeds the game's random choices)\n"
    "  --max-ms N       stops the run at N virtual ms (default 3600000, one hour; 0: never)\n"
    "  --record FILE    also writes the game's recording to FILE when it ends\n"
    "  --replay FILE    plays a recorded game instead of a script, with its own start tick,\n"
    "                   and writes DIR/last.png, the picture when it ended; exits with the\n"
    "                   recorded game's status, or 2 for a recording that cannot be read or\n"
    "                   a game that does not replay as recorded (out of sync)\n"
    "  --help           prints this and exits\n"
    "\n"
    "Exit status: the game's own; 1 when this help cannot be written; 2 for a bad command\n"
    "line, script or --out (or an --out another run is writing into); 124 when stopped by\n"
    "the time limit; 125 when an output file could not be written completely (it is named on\n"
    "stderr and removed); 128 + N when stopped by signal N (SIGHUP 129, SIGINT 130, SIGTERM\n"
    "143), with no file of the run kept. A signal ignored by whoever started the run (nohup's\n"
    "SIGHUP) stays ignored.\n";
constexpr int helpFailedStatus = 1;
constexpr int usageStatus = 2;
constexpr int timeLimitStatus = 124;
constexpr int outputFailedStatus = 125;
// A natural game (title, play until the bricks are gone or the score is lost, the end screen)
// lasts minutes; an hour covers the longest with a wide margin, while a run that nothing ends
// (no script, or one that stops on the title) stops after some seconds of CPU, and a heard
// sound that long (160 MB) still fits in a WAVE file.
constexpr DWORD defaultMaxMs = 3600000;

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> out;
    std::optional<std::string> record;
    std::optional<std::string> replay;
    bool trace = false;
    bool audio = false;
    bool help = false;
    std::optional<DWORD> startTick;
    std::optional<DWORD> maxMs;
    std::optional<double> scale;
};

// What the run holds open; FinishRun closes it on every way out.
std::string outDirectory;
bool audio = false;
headless::OutputFile soundLog;
headless::OutputFile traceLog;
DWORD maxMs = 0;
bool maxMsGiven = false;

bool ParseCount(const char* text, DWORD* value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) {
        return false;
    }
    *value = static_cast<DWORD>(parsed);
    return true;
}

bool ParseScale(const char* text, double* scale) {
    errno = 0;
    char* end = nullptr;
    double value = strtod(text, &end);
    if (*text == '\0' || *end != '\0' || errno != 0 || !(value >= 0.25 && value <= 6)) {
        return false;
    }
    *scale = value;
    return true;
}

// Fills options from the command line, or returns the problem.
std::string ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options->help = true;
            continue;
        }
        if (option == "--trace" || option == "--audio") {
            bool& slot = option == "--trace" ? options->trace : options->audio;
            if (slot) {
                return option + " given twice";
            }
            slot = true;
            continue;
        }
        bool takesText = option == "--script" || option == "--out" || option == "--record" ||
                         option == "--replay";
        bool takesCount = option == "--start-tick" || option == "--max-ms";
        if (option == "--scale") {
            if (options->scale) {
                return option + " given twice";
            }
            double scale = 0;
            if (i + 1 >= argc || !ParseScale(argv[i + 1], &scale)) {
                return std::string("--scale takes a number from 0.25 to 6, not \"") +
                       (i + 1 < argc ? argv[i + 1] : "") + "\"";
            }
            options->scale = scale;
            ++i;
            continue;
        }
        if (!takesText && !takesCount) {
            return option.starts_with("-") ? "unknown option " + option
                                           : "unexpected argument " + option;
        }
        if (i + 1 >= argc) {
            return option + " needs a value";
        }
        const char* value = argv[++i];
        if (takesText) {
            std::optional<std::string>& slot = option == "--script"   ? options->script
                                               : option == "--out"    ? options->out
                                               : option == "--record" ? options->record
                                                                      : options->replay;
            if (slot) {
                return option + " given twice";
            }
            if (*value == '\0') {
                return option + " needs a non-empty value";
            }
            slot = value;
            continue;
        }
        std::optional<DWORD>& slot = option == "--start-tick" ? options->startTick : options->maxMs;
        if (slot) {
            return option + " given twice";
        }
        DWORD count = 0;
        if (!ParseCount(value, &count)) {
            return option + " takes a whole number from 0 to 4294967295, not \"" +
                   std::string(value) + "\"";
        }
        slot = count;
    }
    if (options->replay && (options->script || options->startTick || options->record)) {
        return "--replay plays the recording's own input and start tick: it takes no --script, "
               "--start-tick or --record";
    }
    if (options->trace && !options->out) {
        return "--trace needs --out";
    }
    if (options->audio && !options->out) {
        return "--audio needs --out";
    }
    // Refused before the run rather than lost after it: a WAVE file's sizes are 32-bit.
    DWORD limit = options->maxMs.value_or(defaultMaxMs);
    if (options->audio && (limit == 0 || limit > headless::maxHeardMs)) {
        return "--audio needs a time limit of at most " + std::to_string(headless::maxHeardMs) +
               " ms (--max-ms), the most sound one WAVE file holds";
    }
    return "";
}

// Reads a script, which must be a regular file: a named pipe or a device could keep the run
// waiting for ever (for a writer, or for one that never closes). Reads at most one byte more
// than a script may hold, so that a too large one still reaches the parser's size check.
bool ReadScript(const std::string& path, std::string* text, std::string* error) {
    return record::ReadRegularFile(path, headless::maxScriptBytes, text, error);
}

// Makes the directory that --out names, or checks the one it names; false with one line of
// what is wrong.
bool PrepareOutDirectory(const std::string& path, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::file_status link = fs::symlink_status(path, failure);
    if (fs::is_symlink(link) && !fs::exists(fs::status(path, failure))) {
        *problem = path + " is a symbolic link to " + fs::read_symlink(path, failure).string() +
                   ", which does not exist";
        return false;
    }
    if (fs::exists(fs::status(path, failure))) {
        if (!fs::is_directory(fs::status(path, failure))) {
            *problem = path + " exists and is not a directory";
            return false;
        }
        return true;
    }
    fs::create_directories(path, failure);
    if (failure) {
        *problem = "cannot create " + path + ": " + failure.message();
        return false;
    }
    return true;
}

// Keeps the directory that --out names to this run until it exits: a second run writing there at
// the same time would replace this run's files with its own while both reported success. held
// tells whether the lock was had: a file system that has no locks at all lets the run go
// unguarded rather than not at all.
bool LockOutDirectory(const std::string& path, bool* held, std::string* problem) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *problem = "cannot open " + path + ": " + strerror(errno);
        return false;
    }
    *held = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!*held && errno == EWOULDBLOCK) {
        *problem = path + " is in use by another run of vod-headless";
        close(fd);
        return false;
    }
    return true; // the descriptor, and with it the lock, lasts as long as the process
}

// The names of the files vod-headless writes into DIR: its logs, the heard sound and the shots.
bool IsOutputName(std::string_view name) {
    if (name == "sounds.log" || name == "trace.log" || name == "heard.wav") {
        return true;
    }
    std::string_view shot = name.substr(0, name.size() - 4);
    return name.ends_with(".png") && shot.size() <= headless::maxShotNameBytes &&
           headless::IsShotName(shot);
}

bool OpenLog(const char* name, headless::OutputFile* log) {
    std::string path = outDirectory + "/" + name;
    std::string error;
    if (!headless::OpenOutputFile(path, log, &error)) {
        fprintf(stderr, "vod-headless: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Closes one log; false, with its line on stderr and the file removed, if it is incomplete.
bool CloseLog(headless::OutputFile* log) {
    std::string error;
    if (headless::CloseOutputFile(log, &error)) {
        return true;
    }
    fprintf(stderr, "vod-headless: cannot write %s: %s\n", log->path.c_str(), error.c_str());
    return false;
}

// Every way out of a run: the shots due by now, what was heard, and the logs complete on disk.
// True if every output file was written completely.
bool FinishRun() {
    headless::WriteDueShots();
    bool complete = !headless::ShotFailed();
    if (audio) {
        std::string path = outDirectory + "/heard.wav";
        std::string error;
        if (!headless::WriteHeardSound(path, HostNow(), &error)) {
            fprintf(stderr, "vod-headless: cannot write %s: %s\n", path.c_str(), error.c_str());
            complete = false;
        }
    }
    standin::SetRunOutputs({});
    complete = CloseLog(&soundLog) && complete;
    complete = CloseLog(&traceLog) && complete;
    // The files appear together, and once they do the run is over: a signal that comes while
    // they are put in place no longer stops it.
    headless::HonourStopSignal();
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stops, signal);
    }
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    for (const headless::OutputFailure& failure : headless::PlaceHeldFiles()) {
        fprintf(stderr, "vod-headless: cannot write %s: %s\n", failure.path.c_str(),
                failure.reason.c_str());
        complete = false;
    }
    return complete;
}

const char* SignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// A run stopped by SIGINT, SIGTERM or SIGHUP, at the first host call after it: the run's files
// were all still temporary, and go; whatever an earlier run left in DIR stays as it was.
[[noreturn]] void StopBySignal(int signal) {
    headless::RemoveOutputFiles();
    fprintf(stderr, "vod-headless: stopped by %s at %u ms%s\n", SignalName(signal), HostNow(),
            outDirectory.empty() ? "" : "; no file of this run was kept");
    _exit(128 + signal);
}

void StopAtTimeLimit() {
    bool complete = FinishRun();
    if (maxMsGiven) {
        fprintf(stderr, "vod-headless: stopped by --max-ms at %u ms\n", maxMs);
    } else {
        fprintf(stderr,
                "vod-headless: stopped by the default time limit at %u ms (--max-ms N "
                "to change it, 0 for none)\n",
                maxMs);
    }
    fflush(nullptr);
    std::_Exit(complete ? timeLimitStatus : outputFailedStatus);
}

} // namespace

int main(int argc, char** argv) {
    headless::StopOnSignals(StopBySignal);
    Options options;
    std::string problem = ParseArguments(argc, argv, &options);
    if (!problem.empty()) {
        fprintf(stderr, "vod-headless: %s; %s\n", problem.c_str(), usage);
        return usageStatus;
    }
    if (options.help) {
        printf("%s\n\n%s", usage, help);
        if (fflush(stdout) != 0 || ferror(stdout) != 0) {
            fprintf(stderr, "vod-headless: cannot write the usage: %s\n", strerror(errno));
            return helpFailedStatus;
        }
        return 0;
    }
    headless::RunConfiguration configuration;
    // The tick at start seeds the game's random generator, and so picks the ball's column.
    configuration.startTick = options.startTick.value_or(0);
    if (options.replay && !headless::LoadReplay(*options.replay, &configuration)) {
        return usageStatus;
    }
    if (options.script) {
        std::string text;
        std::string error;
        if (!ReadScript(*options.script, &text, &error)) {
            fprintf(stderr, "vod-headless: cannot read %s: %s\n", options.script->c_str(),
                    error.c_str());
            return usageStatus;
        }
        if (!headless::ParseScript(text, &configuration.script, &error)) {
            fprintf(stderr, "vod-headless: %s: %s\n", options.script->c_str(), error.c_str());
            return usageStatus;
        }
    }
    if (options.out) {
        bool locked = false;
        if (!PrepareOutDirectory(*options.out, &problem) ||
            !LockOutDirectory(*options.out, &locked, &problem)) {
            fprintf(stderr, "vod-headless: --out: %s\n", problem.c_str());
            return usageStatus;
        }
        outDirectory = *options.out;
        // What a run killed outright left (a trace can be gigabytes). Without the lock another
        // run could still be writing them.
        if (locked) {
            headless::RemoveStaleTemporaries(outDirectory, IsOutputName);
        }
        headless::HoldOutputFiles();
        // A log that cannot even be created is refused before the game starts.
        if (!OpenLog("sounds.log", &soundLog) ||
            (options.trace && !OpenLog("trace.log", &traceLog))) {
            headless::RemoveOutputFiles();
            return outputFailedStatus;
        }
        if (traceLog.file != nullptr) {
            // A whole game writes hundreds of thousands of lines: buffer them in large blocks.
            setvbuf(traceLog.file, nullptr, _IOFBF, 1 << 20);
        }
        standin::SetRunOutputs({.trace = traceLog.file, .soundLog = soundLog.file});
        configuration.shotDirectory = outDirectory;
        audio = options.audio;
    }
    if (options.record && !headless::PrepareRecording(*options.record)) {
        headless::RemoveOutputFiles();
        return outputFailedStatus;
    }
    maxMsGiven = options.maxMs.has_value();
    maxMs = options.maxMs.value_or(defaultMaxMs);
    configuration.limitMs = maxMs;
    configuration.onLimit = StopAtTimeLimit;
    headless::Configure(std::move(configuration));
    if (options.scale) {
        // As a window that shows the field at that size asks for it.
        standin::SetPictureSize(static_cast<int>(std::lround(800 * *options.scale)),
                                static_cast<int>(std::lround(600 * *options.scale)));
    }
    headless::StartRecordOrReplay();
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    bool kept = headless::EndRecordOrReplay(status, outDirectory);
    return FinishRun() && kept ? status : outputFailedStatus;
}
