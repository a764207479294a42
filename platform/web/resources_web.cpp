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

#define VOD_EMBED_FILE(symbol, file, type, name, id) VOD_EMBED_WASM(symbol, file)
VOD_EMBEDDED_FILES(VOD_EMBED_FILE)

namespace standin {

extern const EmbeddedResource embeddedResources[] = {VOD_EMBEDDED_FILES(VOD_EMBEDDED_ENTRY)};
extern const size_t embeddedResourceCount = sizeof embeddedResources / sizeof embeddedResources[0];

} // namespace standin
