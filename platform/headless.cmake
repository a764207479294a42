# The headless host.
target_sources(vod_host_headless PRIVATE host_headless.cpp)
