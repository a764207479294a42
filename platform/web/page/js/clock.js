// The game clock and the program's waits: milliseconds since the page started, standing still
// while the page is hidden, and turns of the event loop and timers to wait on it.

// The program reads no other clock, so a hidden page's game stays on the frame it was in.
export const clock = {
  pausedAt: null,
  pausedFor: 0,
  resumers: [],
  now() { return (this.pausedAt ?? performance.now()) - this.pausedFor; },
  epochNow() { return performance.timeOrigin + this.now(); },
  tick() { return Math.floor(this.epochNow()); },
  get paused() { return this.pausedAt !== null; },
  pause() {
    if (this.pausedAt === null) this.pausedAt = performance.now();
  },
  resume() {
    if (this.pausedAt === null) return;
    this.pausedFor += performance.now() - this.pausedAt;
    this.pausedAt = null;
    const resumers = this.resumers;
    this.resumers = [];
    for (const resume of resumers) turns.next(resume);
  },
  whenRunning(resume) { this.resumers.push(resume); },
};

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

// The program's wait for the clock to reach tick: timers to just short of it, then turns of
// the event loop for the last fraction of a millisecond. A frame's wait (startOfWait 1) gives
// the browser at least one turn, whatever the clock says, and first runs beforeFrameWait (the
// game pads' poll). Returns the wait for the program to start, given the call that resumes the
// program.
export const waitForTick = (tick, startOfWait, beforeFrameWait) => (wakeUp) => {
  if (startOfWait) beforeFrameWait();
  let yielded = false;
  const step = () => {
    if (clock.paused) {
      yielded = true;
      clock.whenRunning(step);
      return;
    }
    const remaining = tick - clock.epochNow();
    if (remaining <= 0) {
      if (startOfWait && !yielded) {
        yielded = true;
        turns.next(step);
        return;
      }
      wakeUp();
      return;
    }
    yielded = true;
    const sleep = Math.round(remaining - turns.lateness);
    if (sleep >= 1) turns.after(sleep, step);
    else turns.next(step);
  };
  step();
};

// The program's Sleep: that many milliseconds of the game clock.
export const sleep = (milliseconds) => (wakeUp) => {
  const until = clock.now() + milliseconds;
  const step = () => {
    if (clock.paused) {
      clock.whenRunning(step);
      return;
    }
    const remaining = until - clock.now();
    if (remaining <= 0) wakeUp();
    else turns.after(Math.ceil(remaining), step);
  };
  step();
};
