// Whole games played by the real WinMain on the headless host, each in a child process of its
// own so that every game starts from the program as it was loaded, with a look at every frame.
#pragma once

#include "core/game_state.h"
#include "platform/declarations/win32_standin.h"

#include <array>
#include <functional>
#include <string>

namespace gamerun {

// One poll of the message queue by WinMain's loops: the start of a loop iteration, after the
// previous frame and its outcome test. The trace reports it as the PeekMessageA call returns.
struct Poll {
    DWORD ms = 0;        // virtual milliseconds since the start of the run
    bool inPlay = false; // the play loop's (the cursor is hidden from the start of play on)
    bool took = false;
    UINT message = 0; // what was taken, when took
    WPARAM wParam = 0;
};

struct Game {
    DWORD startTick = 0;
    // A vod-headless script (times from the start of the run), e.g. Enter to start play.
    std::string script = "0 down RETURN\n100 up RETURN\n";
    // The run is cut off at this virtual time if it has not ended by then.
    DWORD maxMs = 600000;
    // Called in the child at every poll. It may press and release keys as a host does
    // (standin::KeyDown, KeyUp) and read game and the framebuffer, but must not call the
    // program's API: the poll is still inside PeekMessageA. Returns why the game is wrong, or ""
    // while all is well; the first failure ends the child.
    std::function<std::string(const Poll&)> onPoll;
    // Called in the child after WinMain returns; returns a failure as onPoll does.
    std::function<std::string()> atEnd;
};

struct Result {
    bool ended = false;  // WinMain returned before maxMs
    int status = -1;     // WinMain's result, when ended
    std::string failure; // the first failure reported, or why the child gave no report
    GameState finalGame{};
    std::array<long, 4> counts{}; // what the child left in gamerun::counts
};

// Called by onPoll and atEnd: figures to hand back to the test in Result::counts.
extern std::array<long, 4> counts;

// Called by the players in onPoll: holds or releases the arrow keys as a host reports them.
void HoldArrows(bool left, bool right);

// Plays one game in a child process and waits for it.
Result Play(const Game& game);

} // namespace gamerun
