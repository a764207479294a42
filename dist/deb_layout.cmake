# CPack step before the .deb is made: moves the staged program from usr/bin to usr/games, where
# Debian keeps games, and adds lintian's overrides, which only the package needs.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
if(NOT EXISTS ${staged}/bin/vod)
    message(FATAL_ERROR "no staged usr/bin/vod under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
file(MAKE_DIRECTORY ${staged}/games)
file(RENAME ${staged}/bin/vod ${staged}/games/vod)
file(REMOVE_RECURSE ${staged}/bin)
file(MAKE_DIRECTORY ${staged}/share/lintian/overrides)
file(COPY_FILE ${CPACK_VOD_LINTIAN_OVERRIDES} ${staged}/share/lintian/overrides/vod)
