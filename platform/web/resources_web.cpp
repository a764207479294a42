// The resource files in the browser build, under the same table as the native programs carry:
// the icon and cursor assembled with the WebAssembly assembler's section directive (each file in
// a data segment of its own, which differs from the ELF one the native embedding uses), and the
// sounds in room kept for them, which the page fills with what its sound maker made
// (sound_maker_web.cpp) before play can start.
#include "platform/web/resources_web.h"
#include "resources/embedded_table.h"
#include "resources/generator/music.h"
#include "resources/generator/riff_wave.h"

#include <emscripten.h>

#define VOD_EMBED_WASM(symbol, file)                                                               \
    asm(".section .rodata." #symbol ",\"\",@\n"                                                    \
        ".p2align 4\n"                                                                             \
        ".globl " #symbol "\n" #symbol ":\n"                                                       \
        ".incbin \"" VOD_RESOURCE_DIRECTORY "/" file "\"\n"                                        \
        ".globl " #symbol "_end\n" #symbol "_end:\n");                                             \
    extern "C" const unsigned char symbol[];                                                       \
    extern "C" const unsigned char symbol##_end[];

VOD_EMBED_WASM(vod_ball_ico, "ball.ico")
VOD_EMBED_WASM(vod_cursor1_cur, "cursor1.cur")

// The sounds, each as long as the generator makes it: X(symbol, file, samples).
#define VOD_MADE_SOUNDS(X)                                                                         \
    X(vod_play_wav, "play.wav", music::playMusicSamples)                                           \
    X(vod_celt1_wav, "celt1.wav", music::winJingleSamples)                                         \
    X(vod_french22_wav, "french22.wav", music::loseJingleSamples)

#define VOD_SOUND_ROOM(symbol, file, samples)                                                      \
    unsigned char symbol[riff_wave::EncodedBytes(samples)];                                        \
    const unsigned char* const symbol##_end = symbol + sizeof symbol;
VOD_MADE_SOUNDS(VOD_SOUND_ROOM)

namespace {

// 1 once the sound maker has made all three files.
EM_JS(int, PageSoundsMade, (), { return Module.page.soundsMade() ? 1 : 0; });
// Puts the sound maker's file into its room; the page fails when it is not size bytes long.
EM_JS(void, PageTakeSound, (const char* file, unsigned char* room, size_t size),
      { Module.page.takeSound(HEAPU8, UTF8ToString(file), room, size); });

bool soundsTaken = false;

} // namespace

namespace standin {

extern const EmbeddedResource embeddedResources[] = {VOD_EMBEDDED_FILES(VOD_EMBEDDED_ENTRY)};
extern const size_t embeddedResourceCount = sizeof embeddedResources / sizeof embeddedResources[0];

} // namespace standin

namespace webhost {

bool TakeMadeSounds() {
    if (!soundsTaken && PageSoundsMade() != 0) {
        soundsTaken = true;
#define VOD_TAKE_SOUND(symbol, file, samples) PageTakeSound(file, symbol, sizeof symbol);
        VOD_MADE_SOUNDS(VOD_TAKE_SOUND)
#undef VOD_TAKE_SOUND
    }
    return soundsTaken;
}

} // namespace webhost
