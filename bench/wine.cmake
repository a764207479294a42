# Frame pacing seen from outside through the X server's damage (bench/wine_run, for vod.exe and
# the build without the host alike). Built where libXdamage's headers are (libxdamage-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(WINE_XDAMAGE QUIET IMPORTED_TARGET x11 xdamage)
if(WINE_XDAMAGE_FOUND)
    add_executable(x_frames wine/x_frames.cpp)
    target_link_libraries(x_frames PRIVATE vod_flags PkgConfig::WINE_XDAMAGE)
endif()
