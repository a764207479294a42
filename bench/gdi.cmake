# Software GDI benchmarks: a play frame's drawing and its parts, each beside a plain fill of as
# many pixels.
add_executable(bench_gdi ${CMAKE_CURRENT_SOURCE_DIR}/gdi_bench.cpp)
target_link_libraries(bench_gdi PRIVATE vod_host_headless vod_standin benchmark::benchmark)
