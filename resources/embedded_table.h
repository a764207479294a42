// The table of resource files built into Linux executables, which FindResourceData searches.
#pragma once

#include <cstddef>

namespace standin {

struct EmbeddedResource {
    const char* type;           // "WAVE", "ICON" or "CURSOR"
    const char* name;           // upper case, or nullptr for a resource with an integer id
    unsigned short id;          // when name is nullptr
    const unsigned char* begin; // the whole file
    const unsigned char* end;
};

// The files every program carries, as X(symbol, file, type, name, id): the same list as the
// resource script's. Each program's embedding (resources/embedded_files.cpp, or the browser's)
// assembles the files under these symbols and builds the table from them.
#define VOD_EMBEDDED_FILES(X)                                                                      \
    X(vod_play_wav, "play.wav", "WAVE", nullptr, 202)                                              \
    X(vod_celt1_wav, "celt1.wav", "WAVE", "CELT1", 0)                                              \
    X(vod_french22_wav, "french22.wav", "WAVE", "FRENCH22", 0)                                     \
    X(vod_ball_ico, "ball.ico", "ICON", "BALL", 0)                                                 \
    X(vod_cursor1_cur, "cursor1.cur", "CURSOR", "CURSOR1", 0)

// One table entry of VOD_EMBEDDED_FILES.
#define VOD_EMBEDDED_ENTRY(symbol, file, type, name, id) {type, name, id, symbol, symbol##_end},

// Defined by the resources a program carries (vod_use_host): vod_resources, the browser's own
// embedding, or vod_no_resources, the empty table of tests that need none.
extern const EmbeddedResource embeddedResources[];
extern const size_t embeddedResourceCount;

} // namespace standin
