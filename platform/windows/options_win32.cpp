// vod.exe's answers to its command line: on the standard streams, the parent's console, or a
// message box.
#include "platform/windows/options_win32.h"

#include "platform/windows_api.h"

#include <cstdio>
#include <string>

namespace winhost {

namespace {

// A standard handle that leads somewhere: a pipe, a file or a console passed on by the parent.
bool Usable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The streams this answer writes to are all usable.
bool StandardStreamsUsable(const controls::CommandLineAnswer& answer) {
    return (answer.output.empty() || Usable(STD_OUTPUT_HANDLE)) &&
           (answer.errors.empty() || Usable(STD_ERROR_HANDLE));
}

void ShowInMessageBox(const controls::CommandLineAnswer& answer) {
    std::string text = answer.errors + answer.output;
    std::wstring wide(text.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(),
                                     static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
    MessageBoxW(nullptr, wide.c_str(), L"vod",
                MB_OK | (answer.status == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
}

} // namespace

int AnswerCommandLine(const controls::CommandLineAnswer& answer) {
    if (StandardStreamsUsable(answer)) {
        return controls::AnswerOnStandardStreams(answer);
    }
    // Started from a console without redirection: its handles were not passed on to a GUI
    // program, but the console can be joined and written to.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        bool reopened = freopen("CONOUT$", "w", stdout) != nullptr &&
                        freopen("CONOUT$", "w", stderr) != nullptr;
        if (reopened) {
            // The shell's prompt is already there: the answer goes on a line of its own.
            fputs("\n", stdout);
            fflush(stdout);
            return controls::AnswerOnStandardStreams(answer);
        }
    }
    ShowInMessageBox(answer);
    return answer.status;
}

} // namespace winhost
