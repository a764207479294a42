// One frame of the title screen: the glyphs, the credit in its oval, the rules, the cheat list
// and the blinking start prompt.
#include "screens/title_screen.h"

#include "core/game_state.h"
#include "platform/windows_api.h"
#include "screens/surface.h"

namespace {

constexpr DWORD titleFrameMilliseconds = 50;

// The three big glyphs, each in its own colour. On the very first frame the surface still has
// its default white background, so they sit on white cells for that one frame.
void DrawGlyphs() {
    HFONT glyphFont = CreateGameFont(titleGlyphFontHeight, clericalScriptFace);
    SelectObject(surface, glyphFont);
    SetTextColor(surface, colourRed);
    DrawGbkText(surface, 200, 100, glyphHit, glyphHitBytes);
    SetTextColor(surface, colourGreen);
    DrawGbkText(surface, 350, 100, glyphBrick, glyphBrickBytes);
    SetTextColor(surface, colourBlue);
    DrawGbkText(surface, 500, 100, glyphBlock, glyphBlockBytes);
    // On the first frame the glyph font displaced the surface's default font; smallFont takes
    // its place instead, and play relies on it staying selected.
    SelectObject(surface, smallFont);
    DeleteObject(glyphFont);
}

// The grey oval with the author's name on a grey cell that merges with it.
void DrawCredit() {
    HBRUSH greyBrush = CreateSolidBrush(colourGrey);
    HGDIOBJ displaced = SelectObject(surface, greyBrush);
    Ellipse(surface, 230, 210, 540, 265);
    SelectObject(surface, displaced);
    DeleteObject(greyBrush);
    SetBkColor(surface, colourGrey);
    SetTextColor(surface, colourWhite);
    DrawGbkText(surface, 350, 230, authorName, authorNameBytes);
}

void DrawRules() {
    SetBkColor(surface, colourBlack);
    DrawGbkText(surface, 150, 300, ruleLine1, ruleLine1Bytes);
    DrawGbkText(surface, 220, 330, ruleLine2, ruleLine2Bytes);
    DrawGbkText(surface, 220, 360, ruleLine3, ruleLine3Bytes);
    DrawGbkText(surface, 290, 390, ruleLine4, ruleLine4Bytes);
    DrawGbkText(surface, 180, 420, ruleLine5, ruleLine5Bytes);
    DrawGbkText(surface, 300, 450, ruleLine6, ruleLine6Bytes);
}

// Shown while the game clock is odd, blacked out while it is even: one blink per timer tick.
void DrawStartPrompt() {
    if (game.gameSeconds % 2 != 0) {
        SetTextColor(surface, colourPromptGreen);
        DrawGbkText(surface, 350, 490, startPrompt, startPromptBytes);
        return;
    }
    SelectObject(surface, blackBrush);
    SelectObject(surface, blackPen);
    Rectangle(surface, 280, 470, 800, 600);
}

} // namespace

void DrawTitleFrame() {
    DWORD frameStart = GetTickCount();
    DrawGlyphs();
    DrawCredit();
    DrawRules();
    // Near-black on black: there for those who know to look.
    SetTextColor(surface, colourHintGrey);
    DrawGbkText(surface, 1, 1, cheatList, cheatListBytes);
    DrawStartPrompt();
    while (GetTickCount() - frameStart < titleFrameMilliseconds) {
    }
}
