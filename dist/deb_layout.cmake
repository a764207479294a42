# CPack step before the .deb is made: moves the staged program from usr/bin to usr/games, where
# Debian keeps games, points the menu entry there, and adds lintian's overrides, which only the
# package needs.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
if(NOT EXISTS ${staged}/bin/vod)
    message(FATAL_ERROR "no staged usr/bin/vod under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
file(MAKE_DIRECTORY ${staged}/games)
file(RENAME ${staged}/bin/vod ${staged}/games/vod)
file(REMOVE_RECURSE ${staged}/bin)
file(MAKE_DIRECTORY ${staged}/share/lintian/overrides)
file(COPY_FILE ${CPACK_VOD_LINTIAN_OVERRIDES} ${staged}/share/lintian/overrides/vod)
# The menu starts the program by its full name: a session's PATH need not hold /usr/games (the
# default of systemd's user manager does not).
set(entry ${staged}/share/applications/vod.desktop)
file(READ ${entry} text)
string(REGEX REPLACE "\nExec=vod\n" "\nExec=/usr/games/vod\n" text "${text}")
file(WRITE ${entry} "${text}")
