# Frame benchmarks on the headless host: a play frame and a title frame against a plain fill.
add_executable(frames_bench frames_bench.cpp)
target_link_libraries(frames_bench PRIVATE vod_screens vod_core vod_window_services
                      vod_host_headless benchmark::benchmark)
