// Loading the program: vod.js, whose factory is called with the page's host object, and
// vod.wasm, fetched here rather than by vod.js, for the progress shown and for failures that
// say what went wrong.
import { fail, showProgress } from "./notice.js";

async function instantiate(imports, done) {
  let response;
  try {
    response = await fetch("vod.wasm");
  } catch (error) {
    fail("vod.wasm could not be fetched.", error);
    return;
  }
  if (!response.ok) {
    fail(`vod.wasm could not be fetched: HTTP ${response.status}.`);
    return;
  }
  const total = Number(response.headers.get("Content-Length")) || 0;
  const chunks = [];
  let received = 0;
  const reader = response.body.getReader();
  for (;;) {
    const { done: finishedReading, value } = await reader.read();
    if (finishedReading) break;
    chunks.push(value);
    received += value.length;
    if (total > 0) showProgress(Math.min(received / total, 1));
  }
  const bytes = new Uint8Array(received);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  let result;
  try {
    result = await WebAssembly.instantiate(bytes, imports);
  } catch (error) {
    fail("vod.wasm is damaged or incomplete.", error);
    return;
  }
  done(result.instance, result.module);
}

export function load(host, glyphsLoaded) {
  if (typeof WebAssembly !== "object") {
    fail("This browser does not run WebAssembly.");
    return;
  }
  const script = document.createElement("script");
  script.src = "vod.js";
  script.onerror = () => fail("vod.js could not be fetched.");
  script.onload = async () => {
    if (typeof vodProgram !== "function") {
      fail("vod.js is damaged or incomplete.");
      return;
    }
    await glyphsLoaded;
    vodProgram({
      page: host,
      instantiateWasm(imports, done) {
        instantiate(imports, done);
        return {};
      },
      onAbort: (what) => fail("The game stopped on an error.", what),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    }).catch((error) => fail("The game stopped on an error.", error));
  };
  document.body.append(script);
}
