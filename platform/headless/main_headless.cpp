// Entry point of vod-headless: the whole game on the headless host, driven by a script, with
// snapshots, the call trace, the sound log and a time limit.
#include "platform/headless/script_headless.h"
#include "platform/headless/host_headless.h"
#include "platform/sound/sound.h"
#include "platform/standin.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

constexpr const char* usage = "usage: vod-headless [--script FILE] [--out DIR] [--trace] "
                              "[--start-tick N] [--max-ms N]";
constexpr int usageStatus = 2;
constexpr int timeLimitStatus = 124;

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> out;
    bool trace = false;
    std::optional<DWORD> startTick;
    std::optional<DWORD> maxMs;
};

// What the run holds open; FinishRun closes it on every way out.
std::string outDirectory;
FILE* soundLog = nullptr;
FILE* traceLog = nullptr;
DWORD maxMs = 0;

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

// Fills options from the command line, or returns the problem.
std::string ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--trace") {
            if (options->trace) {
                return "--trace given twice";
            }
            options->trace = true;
            continue;
        }
        bool takesText = option == "--script" || option == "--out";
        bool takesCount = option == "--start-tick" || option == "--max-ms";
        if (!takesText && !takesCount) {
            return option.starts_with("-") ? "unknown option " + option
                                           : "unexpected argument " + option;
        }
        if (i + 1 >= argc) {
            return option + " needs a value";
        }
        const char* value = argv[++i];
        if (takesText) {
            std::optional<std::string>& slot =
                option == "--script" ? options->script : options->out;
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
    if (options->trace && !options->out) {
        return "--trace needs --out";
    }
    return "";
}

// Reads at most one byte more than a script may hold, so that an endless file cannot hang the
// run and a too large one still reaches the parser's size check.
bool ReadScript(const std::string& path, std::string* text, std::string* error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = strerror(errno);
        return false;
    }
    text->resize(headless::maxScriptBytes + 1);
    size_t got = fread(text->data(), 1, text->size(), file);
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        *error = "read error";
        return false;
    }
    text->resize(got);
    return true;
}

FILE* OpenLog(const char* name, std::string* error) {
    std::string path = outDirectory + "/" + name;
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr) {
        *error = "cannot write " + path + ": " + strerror(errno);
    }
    return file;
}

// Every way out of a run: the shots due by now, what was heard, and the logs complete on disk.
void FinishRun() {
    headless::WriteDueShots();
    if (!outDirectory.empty()) {
        // Until the sound service can mix, there is simply no heard.wav.
        standin::WriteHeardSound(outDirectory + "/heard.wav", HostNow());
    }
    standin::SetSoundLog(nullptr);
    if (soundLog != nullptr) {
        fclose(soundLog);
        soundLog = nullptr;
    }
    standin::traceFile = nullptr;
    if (traceLog != nullptr) {
        fclose(traceLog);
        traceLog = nullptr;
    }
}

void StopAtTimeLimit() {
    FinishRun();
    fprintf(stderr, "vod-headless: stopped by --max-ms at %u ms\n", maxMs);
    fflush(nullptr);
    std::_Exit(timeLimitStatus);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string problem = ParseArguments(argc, argv, &options);
    if (!problem.empty()) {
        fprintf(stderr, "vod-headless: %s; %s\n", problem.c_str(), usage);
        return usageStatus;
    }
    // The tick at start seeds the game's random generator, and so picks the ball's column.
    headless::SetTick(options.startTick.value_or(0));
    if (options.script) {
        std::string text;
        std::string error;
        if (!ReadScript(*options.script, &text, &error)) {
            fprintf(stderr, "vod-headless: cannot read %s: %s\n", options.script->c_str(),
                    error.c_str());
            return usageStatus;
        }
        if (!headless::LoadScript(text, &error)) {
            fprintf(stderr, "vod-headless: %s: %s\n", options.script->c_str(), error.c_str());
            return usageStatus;
        }
    }
    if (options.out) {
        std::error_code failure;
        std::filesystem::create_directories(*options.out, failure);
        if (failure) {
            fprintf(stderr, "vod-headless: cannot create %s: %s\n", options.out->c_str(),
                    failure.message().c_str());
            return usageStatus;
        }
        outDirectory = *options.out;
        std::string error;
        soundLog = OpenLog("sounds.log", &error);
        if (soundLog != nullptr && options.trace) {
            traceLog = OpenLog("trace.log", &error);
        }
        if (soundLog == nullptr || (options.trace && traceLog == nullptr)) {
            fprintf(stderr, "vod-headless: %s\n", error.c_str());
            FinishRun();
            return usageStatus;
        }
        standin::SetSoundLog(soundLog);
        if (traceLog != nullptr) {
            // A whole game writes hundreds of thousands of lines: buffer them in large blocks.
            setvbuf(traceLog, nullptr, _IOFBF, 1 << 20);
            standin::traceFile = traceLog;
        }
        headless::SetShotDirectory(outDirectory);
    }
    if (options.maxMs) {
        maxMs = *options.maxMs;
        headless::SetTimeLimit(maxMs, StopAtTimeLimit);
    }
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    FinishRun();
    return status;
}
