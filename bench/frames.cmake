# Frame benchmarks on the headless host: a play frame and a title frame against a plain fill.
add_executable(frames_bench frames_bench.cpp)
target_link_libraries(frames_bench PRIVATE vod_screens benchmark::benchmark)
vod_test_program(frames_bench vod_host_headless vod_no_resources)

# Watches the X screen for vod's first title frame (bench/run, under a private Xvfb).
find_package(PkgConfig REQUIRED)
pkg_check_modules(FRAMES_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(frames_first_frame frames_first_frame.cpp)
target_link_libraries(frames_first_frame PRIVATE vod_flags PkgConfig::FRAMES_X11)

# The machine's floor for frame pacing, printed beside vod's figures (bench/run).
add_executable(pacing_floor pacing_floor.cpp)
target_link_libraries(pacing_floor PRIVATE vod_flags)
