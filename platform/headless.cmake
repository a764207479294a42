# The headless host: virtual clock, scripted input, PNG snapshots.
target_sources(vod_host_headless PRIVATE host_headless.cpp headless_script.cpp png_file.cpp)
