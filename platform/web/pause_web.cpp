// The browser host standing still: while the player has paused the game or the page is hidden,
// the clock's wait stays here with the game clock stopped, the sound held, the keys let go and the
// sign shown, taking the page's input, until the game may go on or is to end.
#include "platform/controls/mute.h"
#include "platform/controls/pause.h"
#include "platform/web/host_web.h"

#include <emscripten.h>

namespace {

// How often the host looks again while nothing comes: a brief sign ends meanwhile.
constexpr int lookEveryMilliseconds = 100;

// Returns to the browser and resumes the program (ASYNCIFY_IMPORTS in CMakeLists.txt) when the
// page has input for it, is shown or hidden, or after milliseconds.
EM_JS(void, PageWaitForInput, (int milliseconds),
      { Asyncify.handleSleep(Module.page.waitForInput(milliseconds)); });
EM_JS(void, PageShowControlsState, (int paused, int muted),
      { Module.page.showControlsState(paused, muted); });

} // namespace

void webhost::StandStill() {
    ReleaseAllKeys();
    controls::StartStandingStill(PageMilliseconds());
    HoldSound(true);
    ShowControlsState();
    while (WindowOpen() && controls::ShouldStandStill()) {
        ShowSign();
        PageWaitForInput(lookEveryMilliseconds);
        TakeInput();
        ReadPads();
        LookAtPage();
    }
    HoldSound(false);
    controls::StopStandingStill(PageMilliseconds());
    ShowSign();
    ShowControlsState();
}

void webhost::ShowControlsState() {
    PageShowControlsState(controls::PausedByPlayer() ? 1 : 0, controls::Muted() ? 1 : 0);
}
