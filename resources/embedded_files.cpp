// The resource files themselves, assembled into the program's read-only data, and their table.
#include "resources/embedded_table.h"

// The .incbin puts the file's bytes between two labels, so symbol_end minus symbol is its exact
// size; the alignment padding comes before the first label and is never counted. Leaving out
// .popsection would put the compiler's following output into .rodata.
#define VOD_EMBED(symbol, file)                                                                    \
    asm(".pushsection .rodata\n"                                                                   \
        ".balign 16\n"                                                                             \
        ".globl " #symbol "\n" #symbol ":\n"                                                       \
        ".incbin \"" VOD_RESOURCE_DIRECTORY "/" file "\"\n"                                        \
        ".globl " #symbol "_end\n" #symbol "_end:\n"                                               \
        ".popsection\n");                                                                          \
    extern "C" const unsigned char symbol[];                                                       \
    extern "C" const unsigned char symbol##_end[];

// Only symbol and file matter here; the other columns are used when the same list expands again
// into the table, so both stay in step.
#define VOD_EMBED_FILE(symbol, file, type, name, id) VOD_EMBED(symbol, file)
VOD_EMBEDDED_FILES(VOD_EMBED_FILE)

namespace standin {

extern const EmbeddedResource embeddedResources[] = {VOD_EMBEDDED_FILES(VOD_EMBEDDED_ENTRY)};
extern const size_t embeddedResourceCount = sizeof embeddedResources / sizeof embeddedResources[0];

} // namespace standin
