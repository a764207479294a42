// Entry point of vod-null: runs the game's WinMain on the null host and exits with its status.
// With --record FILE it writes the game's recording there as well, the proof that recording needs
// nothing of a host beyond platform/host.h.
#include "platform/host.h"
#include "platform/record/game_record.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int usageStatus = 2;
constexpr int notWrittenStatus = 125;

bool WriteRecording(const char* path) {
    std::string text;
    std::string why;
    if (!record::RecordedText(&text, &why)) {
        fprintf(stderr, "vod-null: no recording: %s\n", why.c_str());
        return false;
    }
    FILE* file = fopen(path, "wb");
    bool written = file != nullptr && fwrite(text.data(), 1, text.size(), file) == text.size();
    written = file != nullptr && fclose(file) == 0 && written;
    if (!written) {
        fprintf(stderr, "vod-null: cannot write %s\n", path);
    }
    return written;
}

} // namespace

// Who calls it: the C runtime.
int main(int argc, char** argv) {
    const char* recordPath = nullptr;
    if (argc == 3 && strcmp(argv[1], "--record") == 0) {
        recordPath = argv[2];
        record::StartRecording();
    } else if (argc != 1) {
        fprintf(stderr, "usage: vod-null [--record FILE]\n");
        return usageStatus;
    }
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    HostCloseSound();
    record::EndOfGame(status);
    if (recordPath != nullptr && !WriteRecording(recordPath)) {
        return notWrittenStatus;
    }
    return status;
}
