// Entry point of vod in the browser: runs the game's WinMain on the browser host and tells the
// page how the run ended.
#include "platform/host.h"

#include <emscripten.h>

namespace {

EM_JS(void, PageFinished, (int status), { vodHost.finished(status); });

} // namespace

// Who calls it: the page, once the program is loaded. While WinMain waits, control is back with
// the browser; main returns only when the run is over.
int main() {
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    PageFinished(status);
    return status;
}
