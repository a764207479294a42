# Software GDI benchmarks: a play frame's drawing and its parts, each beside a plain fill of as
# many pixels.
add_executable(bench_gdi ${CMAKE_CURRENT_SOURCE_DIR}/gdi_bench.cpp)
target_link_libraries(bench_gdi PRIVATE benchmark::benchmark)
vod_use_host(bench_gdi vod_host_headless)
