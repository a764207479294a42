# Install rules and packages: a .deb of the Linux game, a .zip of vod.exe with the README.
include(GNUInstallDirs)

if(VOD_WINDOWS)
    install(TARGETS vod RUNTIME DESTINATION .)
    install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "vod-${PROJECT_VERSION}-win32")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    install(TARGETS vod RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_SOURCE_DIR}/dist/vod.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/vod.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_FILE_NAME "vod-${PROJECT_VERSION}-linux")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vod developers")
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_PACKAGE_NAME vod)
set(CPACK_PACKAGE_VENDOR "vod developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small brick-breaking arcade game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
include(CPack)
