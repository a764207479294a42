// Put before the sound maker's own start (sounds.js): a failure to load or run it is told to the
// page, which would otherwise wait for the sounds for good.
Module["onAbort"] = (what) => postMessage({ failed: String(what) });
