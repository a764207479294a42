// vod itself keeps no frame log: the tests' and benchmarks' programs carry frame_log_sdl.cpp.
#include "platform/sdl/present_sdl.h"

void sdlhost::NoteInFrameLog(const char*) {}
