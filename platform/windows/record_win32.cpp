// vod.exe's recordings: what the game draws that a replay checks (its texts, its ellipses) and
// the start of play, seen through the hosted calls; and where each game's recording goes, the
// last 20 in the user's local application data (%LOCALAPPDATA%\vod) and --record's file.
#include "platform/controls/command_line.h"
#include "platform/record/game_record.h"
#include "platform/record/kept_games.h"
#include "platform/windows/host_win32.h"
#include "platform/windows/hosted_call_win32.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// ShowCursor: the game hides the cursor as play starts.
int WINAPI HostShowCursor(BOOL show) {
    int count = realShowCursor(show);
    if (winhost::GameWindow() != nullptr) {
        winhost::NoteOtherCall();
        if (!show && count == -1) {
            record::NotePlayStarts();
        }
    }
    return count;
}

// Ellipse: the game's last ellipse of a frame is its ball.
BOOL WINAPI HostEllipse(HDC dc, int left, int top, int right, int bottom) {
    if (dc != nullptr && dc == winhost::PictureDc()) {
        winhost::NoteOtherCall();
        record::NoteEllipse(left, top, right, bottom);
    }
    return realEllipse(dc, left, top, right, bottom);
}

// TextOutW: the game's GBK texts reach the picture through it (gbk_text_win32.cpp); the score
// line's figures are what a replay checks.
BOOL WINAPI HostTextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    if (dc != nullptr && dc == winhost::PictureDc() && count > 0) {
        winhost::NoteOtherCall();
        char bytes[256];
        int length = WideCharToMultiByte(936, 0, text, std::min(count, 120), bytes, sizeof bytes,
                                         nullptr, nullptr);
        if (length > 0) {
            record::NoteText(bytes, length);
        }
    }
    return realTextOutW(dc, x, y, text, count);
}

// One line on the console vod.exe was started from, if it has one: a recording that cannot be
// kept must not cost the game, nor stop its end with a message box.
void Say(const std::string& line) {
    fprintf(stderr, "vod: %s\n", line.c_str());
    fflush(stderr);
}

std::wstring Wide(const std::string& text, UINT codePage) {
    int length = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) {
        MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide.data(), length);
    }
    return wide;
}

// Writes text beside path under a temporary name and moves it into place, replacing a file there
// (a link there is replaced, never followed). False, with the reason, when it cannot.
bool WriteInPlace(const std::wstring& path, const std::string& text, std::string* why) {
    std::wstring temporary = path + L".part";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = "cannot create it (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD written = 0;
    bool whole =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
        written == text.size() && FlushFileBuffers(file) != 0;
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!whole) {
        DeleteFileW(temporary.c_str());
        *why = "cannot write it whole (error " + std::to_string(error) + ")";
        return false;
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        *why = "cannot put it in place (error " + std::to_string(error) + ")";
        return false;
    }
    return true;
}

// %LOCALAPPDATA%\vod, made if need be; empty when there is none.
std::wstring StateFolder() {
    wchar_t base[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return std::wstring();
    }
    std::wstring folder = std::wstring(base) + L"\\vod";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return std::wstring();
    }
    return folder;
}

// The names of the folder's files (not folders, nor links), as the kept games' names are spelt:
// a name outside ASCII is no kept game's.
std::vector<std::string> FilesIn(const std::wstring& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            0) {
            continue;
        }
        std::string name;
        for (const wchar_t* c = found.cFileName; *c != L'\0'; ++c) {
            name += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
        names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void KeepInStateFolder(const std::string& text) {
    std::wstring folder = StateFolder();
    if (folder.empty()) {
        Say("cannot keep this game's recording: no folder for it in LOCALAPPDATA");
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm utc = *std::gmtime(&now);
    // A name no file has: a second game that ended in the same second gets a number.
    std::wstring path = folder + L"\\" + Wide(record::KeptGameName(utc, 1), CP_ACP);
    for (int n = 2; n < 100 && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; ++n) {
        path = folder + L"\\" + Wide(record::KeptGameName(utc, n), CP_ACP);
    }
    std::string why;
    if (!WriteInPlace(path, text, &why)) {
        Say("cannot keep this game's recording: " + why);
        return;
    }
    for (const std::string& name : record::GamesToRemove(FilesIn(folder))) {
        DeleteFileW((folder + L"\\" + Wide(name, CP_ACP)).c_str());
    }
}

} // namespace

decltype(&::ShowCursor) const hostedShowCursor = &HostShowCursor;
decltype(&::Ellipse) const hostedEllipse = &HostEllipse;
decltype(&::TextOutW) const hostedTextOutW = &HostTextOutW;

namespace winhost {

void StartRecordingGame() {
    record::StartRecording();
}

void KeepRecordedGame(int status) {
    record::EndOfGame(status);
    const std::string& asked = controls::HostOptions().record;
    if (!record::PlayStarted() && asked.empty()) {
        return; // a look at the title only
    }
    std::string text;
    std::string why;
    if (!record::RecordedText(&text, &why)) {
        Say("this game was not recorded: " + why);
        return;
    }
    if (record::PlayStarted()) {
        KeepInStateFolder(text);
    }
    if (!asked.empty() && !WriteInPlace(Wide(asked, CP_ACP), text, &why)) {
        Say("cannot write the recording " + asked + ": " + why);
    }
}

} // namespace winhost
