// Put before the sound maker's own start (sounds.js): the page fetches sounds.wasm itself (for
// its progress, its check and its stall limit) and posts its bytes as the first message; a
// failure to load or run it is told to the page, which would otherwise wait for the sounds for
// good.
Module["onAbort"] = (what) => postMessage({ failed: String(what) });
Module["instantiateWasm"] = (imports, done) => {
  self.addEventListener("message", (event) => {
    WebAssembly.instantiate(event.data.wasm, imports).then(
      (result) => done(result.instance, result.module),
      (error) => postMessage({ failed: String(error) }));
  }, { once: true });
  return {};
};
