# Embedded resources and icon/cursor decoding.
target_sources(vod_standin PRIVATE resources_linux.cpp icon_cursor.cpp)
