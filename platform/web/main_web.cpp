// Entry point of vod in the browser: replays the recording the page was opened with, if any, or
// else records the run; runs the game's WinMain on the browser host at once, with the sounds taken
// in as the page's sound maker makes them; and tells the page how the run ended: its exit status,
// what its last screen said, the last effective score of play, whether a cheat was used and how a
// replay ended, which the page's end panel reports.
#include "platform/host.h"
#include "platform/web/record_web.h"
#include "platform/web/resources_web.h"
#include "platform/web/run_record_web.h"
#include "platform/web/start_web.h"

#include <emscripten.h>

namespace {

EM_JS(void, PageFinished,
      (int status, const char* screenTexts, const char* score, int cheated, int replayEnd,
       int outOfSyncFrame),
      {
          Module.page.finished(status, UTF8ToString(screenTexts), UTF8ToString(score), cheated,
                               replayEnd, outOfSyncFrame);
      });

} // namespace

// Who calls it: the page, once the program is loaded. While WinMain waits, control is back with
// the browser; main returns only when the run is over.
int main() {
    webhost::UseMadeSounds(webhost::TakeMadeSounds);
    webhost::ReplayAsked asked = webhost::StartReplay();
    if (asked == webhost::ReplayAsked::refused) {
        return 2;
    }
    if (asked == webhost::ReplayAsked::started) {
        webhost::WaitForMadeSounds();
    } else {
        webhost::StartRecording();
    }
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), 1);
    webhost::ReplayEnd replayEnd = webhost::ReplayEnd::notReplayed;
    if (asked == webhost::ReplayAsked::started) {
        replayEnd = webhost::EndReplay(status);
    } else {
        webhost::EndRecording(status);
    }
    HostCloseSound();
    bool cheated =
        asked == webhost::ReplayAsked::started ? webhost::ReplayCheated() : webhost::CheatUsed();
    PageFinished(status, webhost::TextsSleptOn().c_str(), webhost::LastScoreText().c_str(),
                 cheated ? 1 : 0, static_cast<int>(replayEnd),
                 static_cast<int>(webhost::OutOfSyncFrame()));
    return status;
}
