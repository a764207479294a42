// Where the run is, shared by the page's modules: the title until play hides the cursor, then
// play, then over; the program's module once its window is open; and whether the run is a replay
// (js/replay.js, from the page's address).
export const run = {
  phase: "title",
  program: null,
  windowOpen: false,
  firstFrameShown: false,
  failed: false, // the notice says what failed
  replay: false,
};
