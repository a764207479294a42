// One frame of play: score line, miss message, floor line, bricks, ball, collisions, paddle, pace.
#include "screens/play_screen.h"

#include "core/ball_physics.h"
#include "core/game_state.h"
#include "core/rules.h"
#include "platform/windows_api.h"
#include "screens/surface.h"

namespace {

constexpr DWORD playFrameMilliseconds = 15;
constexpr int scoreLineY = 10;
constexpr int missTextX = 350;
constexpr int missTextY = 300;

// Handed to ResolveCollisions: the brick turns black the moment it is hit, taking with it the
// part of the ball that already overlaps it. blackPen is still selected from the floor line.
void EraseBrick(const Brick& brick) {
    SelectObject(surface, blackBrush);
    Rectangle(surface, brick.left, brick.top, brick.left + brickWidth, brick.top + brickHeight);
}

// The four texts of the top line, drawn over their previous copies. The score is the one from
// before this frame's hits and misses.
void DrawScoreLine() {
    int length = FormatLine("Your scores: %4d", game.score);
    DrawGbkText(surface, 10, scoreLineY, textBuffer, length);
    length = FormatLine("Destroyed grid: %4d", game.destroyedCount);
    DrawGbkText(surface, 200, scoreLineY, textBuffer, length);
    length = FormatLine("Game time: %4d", game.gameSeconds);
    DrawGbkText(surface, 400, scoreLineY, textBuffer, length);
    UpdateEffectiveRatio();
    length = FormatLine("Effective scores: %5.1f", RatioForDisplay(game.effectiveRatio));
    DrawGbkText(surface, 590, scoreLineY, textBuffer, length);
}

// The miss message and the pen of the floor line: red and dotted for as long as the message
// shows, including the frame that erases it.
void DrawMissMessage() {
    if (game.missMessageAge == 0) {
        SelectObject(surface, whitePen);
        return;
    }
    SelectObject(surface, redDotPen);
    bool erase = AgeMissMessage();
    DrawGbkText(surface, missTextX, missTextY, missText, missTextBytes);
    if (erase) {
        // Black on black wipes it; the next frame sets the text colour back to white.
        SetTextColor(surface, colourBlack);
        DrawGbkText(surface, missTextX, missTextY, missText, missTextBytes);
    }
}

void DrawFloorLine() {
    MoveToEx(surface, 0, floorLineY, nullptr);
    LineTo(surface, windowWidth, floorLineY);
}

// Erases the paddle, moves it by the held keys and draws it again in its own brush.
void MoveAndDrawPaddle() {
    SelectObject(surface, blackBrush);
    Rectangle(surface, game.paddleLeft, game.paddleTop, game.paddleLeft + game.paddleWidth,
              game.paddleTop + game.paddleHeight);
    MovePaddle();
    HBRUSH paddleBrush = CreateSolidBrush(colourPaddleBlue);
    HGDIOBJ displaced = SelectObject(surface, paddleBrush);
    Rectangle(surface, game.paddleLeft, game.paddleTop, game.paddleLeft + game.paddleWidth,
              game.paddleTop + game.paddleHeight);
    SelectObject(surface, displaced);
    DeleteObject(paddleBrush);
}

} // namespace

void DrawBricks() {
    // The ramp runs over the standing bricks only, so it re-flows as bricks fall.
    int k = 0;
    for (const auto& row : game.bricks) {
        for (const Brick& brick : row) {
            if (brick.alive != 1) {
                continue;
            }
            int redAndBlue = 255 - k % 256;
            HBRUSH brickBrush = CreateSolidBrush(RGB(redAndBlue, 205, redAndBlue));
            HGDIOBJ displaced = SelectObject(surface, brickBrush);
            Rectangle(surface, brick.left, brick.top, brick.left + brickWidth,
                      brick.top + brickHeight);
            SelectObject(surface, displaced);
            DeleteObject(brickBrush);
            k += 10;
        }
    }
}

void MoveAndDrawBall() {
    SelectObject(surface, blackBrush);
    Ellipse(surface, game.ballX - ballRadius, game.ballY - ballRadius, game.ballX + ballRadius,
            game.ballY + ballRadius);
    AdvanceBall();
    SelectObject(surface, whiteBrush);
    Ellipse(surface, game.ballX - ballRadius, game.ballY - ballRadius, game.ballX + ballRadius,
            game.ballY + ballRadius);
}

void PlayFrame() {
    DWORD frameStart = GetTickCount();
    // The font is not chosen here: smallFont stays selected from the title screen.
    SetBkColor(surface, colourBlack);
    SetTextColor(surface, colourWhite);
    DrawScoreLine();
    DrawMissMessage();
    DrawFloorLine();
    SelectObject(surface, blackPen);
    DrawBricks();
    MoveAndDrawBall();
    // Handed over every frame, which costs nothing and needs no set-up call before play.
    SetBrickEraseStep(EraseBrick);
    ResolveCollisions();
    MoveAndDrawPaddle();
    // Busy-wait: no sleep and no messages until the frame's time is up.
    while (GetTickCount() - frameStart < playFrameMilliseconds) {
    }
}
