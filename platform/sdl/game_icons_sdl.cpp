// The game's icon set that vod carries for its window: the packages' menu icons, drawn at build
// time into VOD_ICON_DIRECTORY (cmake/packaging.cmake), assembled into the program's read-only
// data as they are.
#include "platform/sdl/window_icons_sdl.h"

// Each picture's bytes go into the program between two global labels, and a table of those label
// pairs is handed out as a span, so no icon file is opened at run time. The push and pop return
// the assembler to the section it was in, and C linkage keeps the declared names equal to the
// labels.
#define VOD_EMBED_ICON(symbol, size)                                                               \
    asm(".pushsection .rodata\n"                                                                   \
        ".globl " #symbol "\n" #symbol ":\n"                                                       \
        ".incbin \"" VOD_ICON_DIRECTORY "/" #size "x" #size "/vod.png\"\n"                         \
        ".globl " #symbol "_end\n" #symbol "_end:\n"                                               \
        ".popsection\n");                                                                          \
    extern "C" const unsigned char symbol[];                                                       \
    extern "C" const unsigned char symbol##_end[];

// This one embeds 16x16/vod.png between vodIcon16 and vodIcon16_end.
VOD_EMBED_ICON(vodIcon16, 16)
VOD_EMBED_ICON(vodIcon24, 24)
VOD_EMBED_ICON(vodIcon32, 32)
VOD_EMBED_ICON(vodIcon48, 48)
VOD_EMBED_ICON(vodIcon64, 64)
VOD_EMBED_ICON(vodIcon128, 128)
VOD_EMBED_ICON(vodIcon256, 256)

namespace sdlhost {

namespace {

// The end label stands one past the file's last byte, so the length is the difference of the two
// addresses.
#define VOD_ICON_FILE(symbol)                                                                      \
    IconFile {                                                                                     \
        symbol, symbol##_end                                                                       \
    }

// Kept smallest to largest: PutIconOnWindow takes the last icon read as the largest.
const IconFile gameIcons[] = {
    VOD_ICON_FILE(vodIcon16),  VOD_ICON_FILE(vodIcon24), VOD_ICON_FILE(vodIcon32),
    VOD_ICON_FILE(vodIcon48),  VOD_ICON_FILE(vodIcon64), VOD_ICON_FILE(vodIcon128),
    VOD_ICON_FILE(vodIcon256),
};

} // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const IconFile> GameIconFiles() {
    return gameIcons;
}

} // namespace sdlhost
