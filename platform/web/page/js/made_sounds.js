// The game's sounds, made while the page loads by a worker running the generator that made the
// committed ones (sounds.js): file name -> bytes, as each arrives. The program takes each into
// the room it keeps for it once all are made, before play starts (take).
import { fail } from "./notice.js";

export const madeSounds = {
  files: new Map(),
  // Starts the sound maker from sounds.js's and sounds.wasm's bytes.
  start(script, wasm) {
    const worker = new Worker(URL.createObjectURL(new Blob([script], { type: "text/javascript" })));
    worker.postMessage({ wasm: wasm.buffer }, [wasm.buffer]);
    worker.onmessage = (event) => {
      const { name, bytes, failed } = event.data;
      if (failed !== undefined) {
        fail("sounds.js could not be run.", failed);
        return;
      }
      this.files.set(name, new Uint8Array(bytes));
      if (this.made()) worker.terminate();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      fail("sounds.js could not be run.", event.message);
    };
  },
  // Whether all three files are in.
  made() { return this.files.size === 3; },
  // Puts a made file into the program's room for it, size bytes at heap[room].
  take(heap, name, room, size) {
    const bytes = this.files.get(name);
    if (bytes.length !== size) {
      fail(`The sound ${name} came out ${bytes.length} bytes long, not ${size}.`);
      return;
    }
    heap.set(bytes, room);
  },
};
