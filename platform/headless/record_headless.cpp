// vod-headless's --record and --replay around the recorder and replayer of platform/record; the
// files go through output_file.h like the run's other outputs.
#include "platform/headless/record_headless.h"

#include "platform/headless/output_file.h"
#include "platform/record/game_record.h"
#include "platform/record/recording_file.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace headless {

namespace {

constexpr int divergedStatus = 2;

// An empty path means its mode is off, and a replay takes precedence if both are set. LoadReplay
// fills loaded and StartRecordOrReplay moves it out, so one load serves one start.
std::string replayPath;
std::string recordPath;
record::Recording loaded;

// Handed to StartReplay as its callback; it never returns. The files go first, so the message is
// true by the time it is printed.
void StopOutOfSync(uint32_t frame) {
    RemoveOutputFiles();
    fprintf(stderr, "vod-headless: %s: out of sync at frame %u; no file of this run was kept\n",
            replayPath.c_str(), static_cast<unsigned>(frame));
    // _exit flushes no stdio buffer and runs no exit handlers or static destructors, so the
    // message is flushed by hand.
    fflush(stderr);
    _exit(divergedStatus);
}

bool WriteRecording(const std::string& text) {
    OutputFile output;
    std::string error;
    bool written = OpenOutputFile(recordPath, &output, &error);
    if (written) {
        // The result of fwrite is not looked at here: CloseOutputFile returns false, with the
        // reason, unless every byte arrived, and removes the file itself.
        fwrite(text.data(), 1, text.size(), output.file);
        written = CloseOutputFile(&output, &error);
    }
    if (!written) {
        fprintf(stderr, "vod-headless: cannot write %s: %s\n", recordPath.c_str(), error.c_str());
    }
    return written;
}

} // namespace

bool LoadReplay(const std::string& path, RunConfiguration* configuration) {
    std::string error;
    if (!record::ReadRecordingFile(path, &loaded, &error)) {
        fprintf(stderr, "vod-headless: cannot replay %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // Set only after a successful read, so a refused recording leaves replay mode off.
    replayPath = path;
    // The replay answers the first clock read itself; the same start makes the rest of the run's
    // clock, and so its trace, the same as the recorded run's on this host.
    configuration->startTick = loaded.startTick;
    return true;
}

bool PrepareRecording(const std::string& path) {
    OutputFile probe;
    std::string error;
    if (!OpenOutputFile(path, &probe, &error)) {
        fprintf(stderr, "vod-headless: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // Opening has shown that the folder takes a new file. The probe is dropped at once and the
    // target stays untouched; WriteRecording opens it afresh and can still fail.
    AbandonOutputFile(&probe);
    recordPath = path;
    return true;
}

void StartRecordOrReplay() {
    if (!replayPath.empty()) {
        record::StartReplay(std::move(loaded), StopOutOfSync);
    } else if (!recordPath.empty()) {
        record::StartRecording();
    }
}

bool EndRecordOrReplay(int status, const std::string& outDirectory) {
    // Runs in every mode, ahead of the snapshot and of the request for the recorded text.
    record::EndOfGame(status);
    if (!replayPath.empty()) {
        if (outDirectory.empty()) {
            return true;
        }
        std::string path = outDirectory + "/last.png";
        std::string error;
        if (!WriteSnapshot(path, &error)) {
            fprintf(stderr, "vod-headless: cannot write %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    if (recordPath.empty()) {
        return true;
    }
    std::string text;
    std::string why;
    if (!record::RecordedText(&text, &why)) {
        fprintf(stderr, "vod-headless: no recording for %s: %s\n", recordPath.c_str(), why.c_str());
        return false;
    }
    return WriteRecording(text);
}

} // namespace headless
