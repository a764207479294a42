// The one record of play state, the field's fixed geometry, and the new-game set-up.
#pragma once

// Field geometry, fixed for the run.
constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr int brickRows = 4;
constexpr int brickColumns = 6;
constexpr int brickWidth = 90;
constexpr int brickHeight = 40;
constexpr int brickGap = 25;
constexpr int ballRadius = 5;
constexpr int brickTotal = brickRows * brickColumns; // the win threshold
constexpr int rightWallX = 795;                      // a ball whose right edge reaches it reverses
constexpr int floorContactY = 562;                   // a ball whose bottom edge reaches it lands
constexpr int floorLineY = 561;                      // the line drawn across the field

struct Brick {
    int alive; // 1 while standing, 0 once knocked out; never comes back
    int left;
    int top;
};

struct GameState {
    int ballX;
    int ballY;
    int ballDx; // pixels per frame: -2..2, set only by the paddle zones
    int ballDy; // pixels per frame, positive downwards: always +3 or -3
    int paddleLeft;
    int paddleTop;
    int paddleWidth;
    int paddleHeight;
    Brick bricks[brickRows][brickColumns]; // row-major, row 0 at the top
    int score;
    int destroyedCount;
    int gameSeconds;
    int missMessageAge; // 0: no miss message showing
    float effectiveRatio;
};

// Zero-filled at program start except ballDy = +3.
extern GameState game;

// Called once by WinMain after the window exists, before the title loop: places paddle, ball and
// bricks, seeds the random generator from the tick count and starts the one-second timer.
void SetUpGame();
