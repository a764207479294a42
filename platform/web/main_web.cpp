// Entry point of vod in the browser: once the page has made the sounds, runs the game's WinMain on
// the browser host and tells the page how the run ended: its exit status, what its last screen said
// and the last effective score of play, which the page's end panel reports.
#include "platform/host.h"
#include "platform/web/resources_web.h"
#include "platform/web/run_record_web.h"

#include <emscripten.h>

namespace {

EM_JS(void, PageFinished, (int status, const char* screenTexts, const char* score),
      { Module.page.finished(status, UTF8ToString(screenTexts), UTF8ToString(score)); });

} // namespace

// Who calls it: the page, once the program is loaded. While WinMain waits, control is back with
// the browser; main returns only when the run is over.
int main() {
    webhost::TakeSounds();
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    HostCloseSound();
    PageFinished(status, webhost::TextsSleptOn().c_str(), webhost::LastScoreText().c_str());
    return status;
}
