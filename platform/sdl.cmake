# The SDL2 host: window, keyboard, clock and presentation.
target_sources(vod_host_sdl PRIVATE host_sdl.cpp sdl_keys.cpp sdl_field_placement.cpp
                                    sdl_presentation.cpp)
