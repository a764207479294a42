# SDL host benchmarks: the cost of a present and the pacing of a 15 ms loop, on a real display
# ($DISPLAY) or a private Xvfb.
if(NOT TARGET vod_private_display)
    return() # the private display comes with the tests
endif()
add_executable(sdl_bench sdl_present.cpp)
target_link_libraries(sdl_bench PRIVATE vod_private_display benchmark::benchmark)
vod_test_program(sdl_bench vod_host_sdl vod_no_resources)
