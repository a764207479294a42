// vod's recordings on disk: the state folder ($XDG_STATE_HOME/vod, else ~/.local/state/vod),
// made private, where each game played is written beside its place and renamed into it under a
// name of its own, and only the last 20 stay; and the file --record names, written the same way.
// Nothing here can stop or change the game: it has ended, and a failure is one line on stderr.
#include "platform/sdl/record_sdl.h"

#include "platform/headless/output_file.h"
#include "platform/record/game_record.h"
#include "platform/record/kept_games.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sdlhost {

namespace {

// The state folder, or empty with the reason.
std::string StateFolder(std::string* why) {
    // XDG_STATE_HOME counts only as an absolute path; a relative one is ignored, as by the
    // desktop's other programs.
    const char* state = getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/vod";
    }
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        *why = "neither XDG_STATE_HOME nor HOME names a folder";
        return "";
    }
    return std::string(home) + "/.local/state/vod";
}

// Makes the folder and those above it that are missing, private (0700, as the desktop's state
// folders are), and makes the folder itself private if it is not.
bool MakePrivateFolder(const std::string& folder, std::string* why) {
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0700);
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = strerror(errno);
        return false;
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        *why = strerror(errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        *why = "it is not a folder of this user's";
        return false;
    }
    if ((status.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0) {
        *why = std::string("cannot make it private: ") + strerror(errno);
        return false;
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string* why) {
    headless::OutputFile output;
    if (!headless::OpenOutputFile(path, &output, why)) {
        return false;
    }
    fwrite(text.data(), 1, text.size(), output.file);
    return headless::CloseOutputFile(&output, why);
}

// A name no file in the folder has: the time the game ended, in UTC, and a number after it if
// another game ended in the same second.
std::string FreeName(const std::string& folder) {
    time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    std::string name = record::KeptGameName(utc, 1);
    struct stat status {};
    for (int n = 2; n < 100 && lstat((folder + "/" + name).c_str(), &status) == 0; ++n) {
        name = record::KeptGameName(utc, n);
    }
    return name;
}

// The oldest games go, so that the last record::gamesKept stay. Only regular files of the games'
// names count and go: anything else the folder holds stays.
void KeepTheLastGames(const std::string& folder) {
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    std::vector<std::string> games;
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        struct stat status {};
        if (record::IsKeptGameName(name) && lstat((folder + "/" + name).c_str(), &status) == 0 &&
            S_ISREG(status.st_mode)) {
            games.push_back(name);
        }
    }
    closedir(directory);
    for (const std::string& name : record::GamesToRemove(games)) {
        std::string path = folder + "/" + name;
        if (unlink(path.c_str()) != 0) {
            fprintf(stderr, "vod: cannot remove the old recording %s: %s\n", path.c_str(),
                    strerror(errno));
        }
    }
}

void KeepInStateFolder(const std::string& text) {
    std::string why;
    std::string folder = StateFolder(&why);
    if (folder.empty()) {
        fprintf(stderr, "vod: this game's recording is not kept: %s\n", why.c_str());
        return;
    }
    if (!MakePrivateFolder(folder, &why) ||
        !WriteText(folder + "/" + FreeName(folder), text, &why)) {
        fprintf(stderr, "vod: cannot keep this game's recording in %s: %s\n", folder.c_str(),
                why.c_str());
        return;
    }
    KeepTheLastGames(folder);
}

} // namespace

void StartRecording() {
    record::StartRecording();
}

void KeepRecording(const std::string& recordFile) {
    // A game that never reached play (no window, or only a look at the title) is kept only where
    // --record asked, and says nothing otherwise.
    if (!record::PlayStarted() && recordFile.empty()) {
        return;
    }
    std::string text;
    std::string why;
    if (!record::RecordedText(&text, &why)) {
        fprintf(stderr, "vod: this game was not recorded: %s\n", why.c_str());
        return;
    }
    if (record::PlayStarted()) {
        KeepInStateFolder(text);
    }
    if (!recordFile.empty() && !WriteText(recordFile, text, &why)) {
        fprintf(stderr, "vod: cannot write %s: %s\n", recordFile.c_str(), why.c_str());
    }
}

} // namespace sdlhost
