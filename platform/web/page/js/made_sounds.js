// The game's recordings, made while the page loads by a worker running the generator that made
// them (sounds.js): file name -> bytes, as each arrives. The program takes each into the room it
// keeps for it before it starts (take).
import { fail } from "./notice.js";

export const madeSounds = {
  files: new Map(),
  waiting: new Map(), // file name -> what takes it once it comes
  start() {
    const worker = new Worker("sounds.js");
    worker.onmessage = (event) => {
      const { name, bytes, failed } = event.data;
      if (failed !== undefined) {
        fail("sounds.js could not be run.", failed);
        return;
      }
      this.files.set(name, new Uint8Array(bytes));
      const take = this.waiting.get(name);
      this.waiting.delete(name);
      if (take) take();
      if (this.files.size === 3) worker.terminate();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      fail("sounds.js could not be run.", event.message);
    };
  },
  take(heap, name, room, size) {
    return (wakeUp) => {
      const take = () => {
        const bytes = this.files.get(name);
        if (bytes.length !== size) {
          fail(`The sound ${name} came out ${bytes.length} bytes long, not ${size}.`);
          return;
        }
        heap.set(bytes, room);
        wakeUp();
      };
      if (this.files.has(name)) take();
      else this.waiting.set(name, take);
    };
  },
};
