# SDL host benchmarks: the cost of a present and the pacing of a 15 ms loop, on a real display
# ($DISPLAY) or a private Xvfb.
add_executable(sdl_bench sdl_present.cpp ${CMAKE_SOURCE_DIR}/tests/sdl/private_display.cpp)
target_link_libraries(sdl_bench PRIVATE vod_host_sdl benchmark::benchmark)
