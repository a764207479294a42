# The SDL2 host.
target_sources(vod_host_sdl PRIVATE host_sdl.cpp)
