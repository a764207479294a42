// Where vod.exe says what its command line asked for (the help, the version, a mistake): a GUI
// program has no console of its own.
#pragma once

#include "platform/controls/command_line.h"

namespace winhost {

// Called by main when the command line is answered without running the game: writes the answer
// to the standard streams where they lead somewhere (a pipe, a file, the console of a shell that
// passed them on), else to the console vod.exe was started from, else in a message box. Returns
// the status to exit with: the answer's, or 1 when the help or version could not be written.
int AnswerCommandLine(const controls::CommandLineAnswer& answer);

} // namespace winhost
