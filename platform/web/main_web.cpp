// Entry point of vod in the browser: runs the game's WinMain on the browser host at once, with the
// sounds taken in as the page's sound maker makes them, and tells the page how the run ended: its
// exit status, what its last screen said, the last effective score of play and whether a cheat
// was used, which the page's end panel reports.
#include "platform/host.h"
#include "platform/web/resources_web.h"
#include "platform/web/run_record_web.h"
#include "platform/web/start_web.h"

#include <emscripten.h>

namespace {

EM_JS(void, PageFinished, (int status, const char* screenTexts, const char* score, int cheated),
      { Module.page.finished(status, UTF8ToString(screenTexts), UTF8ToString(score), cheated); });

} // namespace

// Who calls it: the page, once the program is loaded. While WinMain waits, control is back with
// the browser; main returns only when the run is over.
int main() {
    webhost::UseMadeSounds(webhost::TakeMadeSounds);
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    HostCloseSound();
    PageFinished(status, webhost::TextsSleptOn().c_str(), webhost::LastScoreText().c_str(),
                 webhost::CheatUsed() ? 1 : 0);
    return status;
}
