# Install rules and packages: a .deb of the Linux game with its menu entry and icon, a .zip of
# vod.exe with the README.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME vod)
set(CPACK_PACKAGE_VENDOR "vod developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small brick-breaking arcade game")
set(CPACK_PACKAGE_DESCRIPTION
    "Move the paddle with the arrow keys and keep the ball in play\nwhile it knocks out a wall of 24 bricks.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(VOD_WINDOWS)
    install(TARGETS vod RUNTIME DESTINATION .)
    install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "vod-${PROJECT_VERSION}-win32")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    include(CPack)
    return()
endif()

# The menu's icon: the game's own icon, decoded by the stand-in and written as a PNG.
add_executable(vod_icon_png ${CMAKE_SOURCE_DIR}/dist/icon_png.cpp)
vod_use_host(vod_icon_png vod_host_headless)
set(VOD_ICON_PNG ${CMAKE_BINARY_DIR}/dist/vod.png)
add_custom_command(
    OUTPUT ${VOD_ICON_PNG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND vod_icon_png ${CMAKE_SOURCE_DIR}/resources/ball.ico ${VOD_ICON_PNG}
    DEPENDS vod_icon_png ${CMAKE_SOURCE_DIR}/resources/ball.ico
    COMMENT "Making the menu icon from resources/ball.ico"
    VERBATIM
)
add_custom_target(vod_menu_icon ALL DEPENDS ${VOD_ICON_PNG})

install(TARGETS vod RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/vod.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VOD_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_FILE_NAME "vod-${PROJECT_VERSION}-linux")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vod developers <vod@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries' packages (SDL2, SDL2_ttf, fontconfig, FreeType, zlib) come from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(VOD_TESTS)
    add_test(NAME package_install
             COMMAND bash ${CMAKE_SOURCE_DIR}/dist/check_install.sh ${CMAKE_BINARY_DIR})
    add_test(NAME package_deb
             COMMAND bash ${CMAKE_SOURCE_DIR}/dist/check_deb.sh ${CMAKE_BINARY_DIR})
    # Both rewrite and then restore the build's install_manifest.txt: one at a time.
    set_tests_properties(package_install package_deb PROPERTIES LABELS package
                         RESOURCE_LOCK vod_install_manifest)
endif()
