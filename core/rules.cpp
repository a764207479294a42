// Paddle control, score changes, the cheat keys, the game clock, the ratio and the outcome test.
#include "core/rules.h"

#include "core/game_state.h"

#include <climits>
#include <cstdint>

namespace {

bool KeyIsHeld(int virtualKey) {
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

void AddToScore(int points) {
    // F3's auto-repeat can push the score as far as it likes; wrapping round would be undefined
    // and would turn a huge score into a loss.
    int64_t sum = static_cast<int64_t>(game.score) + points;
    if (sum > INT32_MAX) {
        sum = INT32_MAX;
    } else if (sum < INT32_MIN) {
        sum = INT32_MIN;
    }
    game.score = static_cast<int>(sum);
}

void MovePaddle() {
    // Both tests run every frame, Left first, so both keys together cancel out except at the
    // left limit, where only Right can act.
    if (KeyIsHeld(VK_LEFT) && game.paddleLeft > 2) {
        game.paddleLeft -= 2;
    }
    if (KeyIsHeld(VK_RIGHT) && game.paddleLeft + game.paddleWidth + 10 < windowWidth) {
        game.paddleLeft += 2;
    }
}

void ApplyPlayKey(WPARAM key) {
    switch (key) {
    case VK_F1:
        game.destroyedCount = brickTotal;
        break;
    case VK_F2:
        game.score = -200;
        break;
    case VK_F3:
        AddToScore(100);
        break;
    default:
        break;
    }
}

void CountSecond() {
    game.gameSeconds += 1;
}

void UpdateEffectiveRatio() {
    game.effectiveRatio =
        static_cast<float>(static_cast<double>(game.score) / static_cast<double>(game.gameSeconds));
    // Negative and not-a-number show as 0.0; the comparison is false for both. Writing +0.0 also
    // keeps a negative zero from printing as "-0.0". Positive infinity passes.
    if (!(game.effectiveRatio > 0.0f)) {
        game.effectiveRatio = 0.0f;
    }
}

bool AgeMissMessage() {
    game.missMessageAge += 1;
    if (game.missMessageAge == 40) {
        game.missMessageAge = 0;
        return true;
    }
    return false;
}

Outcome TestOutcome() {
    // Equality, not "at least": a brick knocked out right after F1 takes the count past 24.
    if (game.destroyedCount == brickTotal) {
        return Outcome::Win;
    }
    if (game.score < -99) {
        return Outcome::Loss;
    }
    return Outcome::Continue;
}
