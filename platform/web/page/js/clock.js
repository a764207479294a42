// The page's clock and the program's waits on it: turns of the event loop and timers until a
// deadline, a wait that ends early when the page is hidden (the host then stands the game still)
// and the standing-still wait for the player's input.

// Milliseconds since the epoch, with their fraction: the host's game clock is this, less the time
// the game stood still.
export function epochNow() {
  return performance.timeOrigin + performance.now();
}

// Turns of the event loop, and timers. A timer set from a timer's callback is held back to
// 4 ms once they nest, so a timer comes back through a message, which starts a fresh turn;
// where the browser has a task scheduler, its timers need no message, and its most urgent
// tasks run ahead of the page's painting and fire later less often.
export const turns = (() => {
  const channel = new MessageChannel();
  const queue = [];
  channel.port1.onmessage = () => queue.shift()();
  const scheduler = window.scheduler && window.scheduler.postTask ? window.scheduler : null;
  return {
    // How late a timer fires, on average: a wait sets its timer that much early.
    lateness: 0.5,
    next(callback) {
      queue.push(callback);
      channel.port2.postMessage(0);
    },
    after(milliseconds, callback) {
      const due = performance.now() + milliseconds;
      const fired = (then) => {
        const late = Math.min(Math.max(performance.now() - due, 0), 3);
        this.lateness += (late - this.lateness) / 16;
        then(callback);
      };
      if (scheduler !== null) {
        scheduler.postTask(() => fired((f) => f()),
                           { delay: milliseconds, priority: "user-blocking" });
      } else {
        setTimeout(() => fired((f) => this.next(f)), milliseconds);
      }
    },
  };
})();

// The waits that end early on what the page learns: wake(reason) ends those waiting for it
// ("hidden": the page was hidden; "input": input, a button, the page hidden or shown).
const waiting = new Set();
export function wake(reason) {
  for (const wait of [...waiting]) wait(reason);
}
document.addEventListener("visibilitychange", () => {
  wake("input");
  if (document.hidden) wake("hidden");
});

// Starts a wait that calls wakeUp once, when a step calls end() or a reason it ends on comes;
// step(again, end) is run first and again whenever again() is called.
function waitFor(wakeUp, endsOn, step) {
  let over = false;
  const end = () => {
    if (over) return;
    over = true;
    waiting.delete(onReason);
    wakeUp();
  };
  const onReason = (reason) => {
    if (endsOn.includes(reason)) end();
  };
  waiting.add(onReason);
  const again = () => {
    if (!over) step(again, end);
  };
  again();
}

// The program's wait for the page's clock to reach until: timers to just short of it, then turns
// of the event loop for the last fraction of a millisecond. With giveTurn 1 (a frame's wait) the
// browser has at least one turn, whatever the clock says. Ends early when the page is hidden.
// Returns the wait for the program to start, given the call that resumes the program.
export const waitUntil = (until, giveTurn) => (wakeUp) => {
  let yielded = false;
  waitFor(wakeUp, ["hidden"], (again, end) => {
    const remaining = until - epochNow();
    if (remaining <= 0) {
      if (giveTurn && !yielded) {
        yielded = true;
        turns.next(again);
        return;
      }
      end();
      return;
    }
    yielded = true;
    const sleep = Math.round(remaining - turns.lateness);
    if (sleep >= 1) turns.after(sleep, again);
    else turns.next(again);
  });
};

// The wait of a game standing still: until the page has input for the program (a key, a touch,
// one of its buttons), is hidden or shown, or milliseconds have passed.
export const waitForInput = (milliseconds) => (wakeUp) => {
  let started = false;
  waitFor(wakeUp, ["input"], (again, end) => {
    if (started) {
      end();
      return;
    }
    started = true;
    turns.after(milliseconds, again);
  });
};
