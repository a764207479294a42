// The resource files in the browser build: the same files and table as the native programs
// carry, assembled with the WebAssembly assembler's section directive (each file in a data
// segment of its own), which differs from the ELF one the native embedding uses.
#include "resources/embedded_table.h"

#define VOD_EMBED_WASM(symbol, file)                                                               \
    asm(".section .rodata." #symbol ",\"\",@\n"                                                    \
        ".p2align 4\n"                                                                             \
        ".globl " #symbol "\n" #symbol ":\n"                                                       \
        ".incbin \"" VOD_RESOURCE_DIRECTORY "/" file "\"\n"                                        \
        ".globl " #symbol "_end\n" #symbol "_end:\n");                                             \
    extern "C" const unsigned char symbol[];                                                       \
    extern "C" const unsigned char symbol##_end[];

VOD_EMBED_WASM(vod_play_wav, "play.wav")
VOD_EMBED_WASM(vod_celt1_wav, "celt1.wav")
VOD_EMBED_WASM(vod_french22_wav, "french22.wav")
VOD_EMBED_WASM(vod_ball_ico, "ball.ico")
VOD_EMBED_WASM(vod_cursor1_cur, "cursor1.cur")

namespace standin {

extern const EmbeddedResource embeddedResources[] = {
    {"WAVE", nullptr, 202, vod_play_wav, vod_play_wav_end},
    {"WAVE", "CELT1", 0, vod_celt1_wav, vod_celt1_wav_end},
    {"WAVE", "FRENCH22", 0, vod_french22_wav, vod_french22_wav_end},
    {"ICON", "BALL", 0, vod_ball_ico, vod_ball_ico_end},
    {"CURSOR", "CURSOR1", 0, vod_cursor1_cur, vod_cursor1_cur_end},
};
extern const size_t embeddedResourceCount = sizeof embeddedResources / sizeof embeddedResources[0];

} // namespace standin
