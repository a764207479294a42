// The win and lose screens: a jingle, a cleared window, a caption and one more line, held by
// sleeping.
#include "screens/end_screens.h"

#include "core/game_state.h"
#include "platform/windows_api.h"
#include "screens/surface.h"
#include "services/sounds.h"

namespace {

constexpr DWORD winScreenMilliseconds = 4000;
constexpr DWORD loseScreenMilliseconds = 3000;

void ClearWindow() {
    SelectObject(surface, blackBrush);
    Rectangle(surface, 0, 0, windowWidth, windowHeight);
}

// A message that vod never posts: WM_APP, the first of the application's own range.
constexpr UINT neverPostedMessage = 0x8000;

// Window systems that batch drawing (Windows) or take a window's picture only when the program
// next calls in (Wine) would keep the screen unseen through the whole sleep. Flushing and then
// peeking without removing hands the picture over; the queue stays as it was, and the shell's
// record of the last message taken, which gives the exit status, is not touched. Wine hands the
// picture over only from a peek that finds nothing, and the key-up of the key that ended play is
// usually still waiting, so the peek asks for a message that is never there.
void ShowBeforeSleeping() {
    GdiFlush();
    MSG ownRecord;
    PeekMessageA(&ownRecord, nullptr, neverPostedMessage, neverPostedMessage, PM_NOREMOVE);
}

} // namespace

void ShowWinScreen() {
    SetTextColor(surface, colourRed);
    StartWinJingle();
    HFONT captionFont = CreateGameFont(endCaptionFontHeight, clericalScriptFace);
    HFONT detailFont = CreateGameFont(endDetailFontHeight, clericalScriptFace);
    SelectObject(surface, captionFont);
    ClearWindow();
    DrawGbkText(surface, 225, 200, winCaption, winCaptionBytes);
    SelectObject(surface, detailFont);
    SetTextColor(surface, colourWhite);
    // The ratio from the start of the last play frame, before that frame's hits.
    int length = FormatLine("Effective scores: %6.1f", RatioForDisplay(game.effectiveRatio));
    DrawGbkText(surface, 200, 350, textBuffer, length);
    ShowBeforeSleeping();
    Sleep(winScreenMilliseconds);
    SelectObject(surface, smallFont);
    DeleteObject(captionFont);
    DeleteObject(detailFont);
}

void ShowLoseScreen() {
    StartLoseJingle();
    ClearWindow();
    // smallFont is still selected from the title screen.
    SetTextColor(surface, colourWhite);
    DrawGbkText(surface, 1, 1, loseHint, loseHintBytes);
    SetTextColor(surface, colourGreen);
    HFONT captionFont = CreateGameFont(endCaptionFontHeight, clericalScriptFace);
    SelectObject(surface, captionFont);
    DrawGbkText(surface, 210, 250, loseCaption, loseCaptionBytes);
    ShowBeforeSleeping();
    Sleep(loseScreenMilliseconds);
    SelectObject(surface, smallFont);
    DeleteObject(captionFont);
}
