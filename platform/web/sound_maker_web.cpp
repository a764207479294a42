// The page's sound maker (sounds.js, sounds.wasm), run in a worker while the page loads: makes
// the game's three recordings with the generator that made the files in resources/, byte for
// byte the same, and posts each to the page, which hands them to the program before it starts.
// The page downloads some 40 KB of generator instead of 1.4 MB of recordings.
#include "resources/generator/music.h"
#include "resources/generator/riff_wave.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace {

// The file's bytes go to the page as a message {name, bytes} (bytes an ArrayBuffer).
EM_JS(void, PostSound, (const char* file, const uint8_t* bytes, size_t size), {
    const copy = HEAPU8.slice(bytes, bytes + size);
    postMessage({name : UTF8ToString(file), bytes : copy.buffer}, [copy.buffer]);
});

void Post(const char* file, const synthesis::Track& score) {
    std::vector<uint8_t> bytes = riff_wave::Encode(synthesis::Master(score));
    PostSound(file, bytes.data(), bytes.size());
}

} // namespace

// Who calls it: the worker, once loaded. The play music first: the game needs it first.
int main() {
    Post("play.wav", music::ComposePlayMusic());
    Post("celt1.wav", music::ComposeWinJingle());
    Post("french22.wav", music::ComposeLoseJingle());
    return 0;
}
