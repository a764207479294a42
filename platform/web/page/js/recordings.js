// The runs the page keeps: the recording of each live run that reached play, which the program
// hands over as it ends (recorded), as its link's payload (js/recording_link.js) with the time it
// ended, in a list under one key of the browser's storage: the last runsKept, at most
// keptCharacters of it in all, the oldest going first; a run whose link alone is longer is not
// kept. A storage that is missing or full costs the game nothing and is said nowhere. The last
// run's link is also what the end panel offers (watch again, copy link), kept or not.
import { linkPayload } from "./recording_link.js";
import { storage } from "./storage.js";

export const keptKey = "vod.recordings";
export const runsKept = 20;
export const keptCharacters = 1024 * 1024;

// The list as kept, leaving out whatever is not a run as this page keeps them.
function keptRuns(kept) {
  try {
    const list = JSON.parse(kept.getItem(keptKey));
    if (!Array.isArray(list)) return [];
    return list.filter((run) => run !== null && typeof run === "object" &&
                                Number.isFinite(run.ended) && typeof run.recording === "string");
  } catch {
    return [];
  }
}

function keep(payload) {
  const kept = storage();
  if (kept === null || payload === null) return;
  const runs = keptRuns(kept);
  runs.push({ ended: Date.now(), recording: payload });
  while (runs.length > runsKept) runs.shift();
  let text = JSON.stringify(runs);
  while (runs.length > 0 && text.length > keptCharacters) {
    runs.shift();
    text = JSON.stringify(runs);
  }
  // A storage that is full takes fewer runs, or none.
  while (runs.length > 0) {
    try {
      kept.setItem(keptKey, text);
      return;
    } catch {
      runs.shift();
      text = JSON.stringify(runs);
    }
  }
}

export const recordings = {
  // This run's link payload: a promise of it (of null where there is no link to be had), or
  // null for a run without a recording (a replay, or one that never reached play).
  last: null,
  // Called by the program as a live run that reached play ends, before it says how it ended: its
  // recording's text, length bytes at heap[at].
  recorded(heap, at, length) {
    const bytes = heap.slice(at, at + length);
    this.last = linkPayload(bytes).then((payload) => {
      keep(payload);
      return payload;
    });
  },
};
