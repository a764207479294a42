// The resource files themselves, assembled into the program's read-only data, and their table.
#include "resources/embedded_table.h"

#define VOD_EMBED(symbol, file)                                                                    \
    asm(".pushsection .rodata\n"                                                                   \
        ".balign 16\n"                                                                             \
        ".globl " #symbol "\n" #symbol ":\n"                                                       \
        ".incbin \"" VOD_RESOURCE_DIRECTORY "/" file "\"\n"                                        \
        ".globl " #symbol "_end\n" #symbol "_end:\n"                                               \
        ".popsection\n");                                                                          \
    extern "C" const unsigned char symbol[];                                                       \
    extern "C" const unsigned char symbol##_end[];

VOD_EMBED(vod_play_wav, "play.wav")
VOD_EMBED(vod_celt1_wav, "celt1.wav")
VOD_EMBED(vod_french22_wav, "french22.wav")
VOD_EMBED(vod_ball_ico, "ball.ico")
VOD_EMBED(vod_cursor1_cur, "cursor1.cur")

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
