# Install rules and packages: a .deb of the Linux game with its menu entry, icons, metadata,
# manual page and licence, and a .zip of vod.exe with its licence and a read-me for Windows.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME vod)
set(CPACK_PACKAGE_VENDOR "vod developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "brick-breaking arcade game")
set(CPACK_PACKAGE_DESCRIPTION
    "Move the paddle with the arrow keys and keep the ball in play while it
knocks out a wall of 24 bricks. Where the ball strikes the paddle decides the
angle it leaves at; a missed ball costs 50 points, a brick gains 5. The title
screen and its rules are in Chinese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Packages carry the program without its debugging sections.
set(CPACK_STRIP_FILES ON)

# to_crlf(SOURCE OUTPUT): OUTPUT is SOURCE with Windows line ends, made at build time.
function(to_crlf source output)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output}
                -P ${PROJECT_SOURCE_DIR}/dist/crlf.cmake
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/dist/crlf.cmake
        VERBATIM
    )
endfunction()

if(VOD_WINDOWS)
    # Plain text that Notepad opens with a double click: .txt names and CRLF line ends.
    set(VOD_ZIP_TEXTS ${PROJECT_BINARY_DIR}/dist/LICENSE.txt ${PROJECT_BINARY_DIR}/dist/README.txt)
    to_crlf(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/dist/LICENSE.txt)
    to_crlf(${PROJECT_SOURCE_DIR}/dist/README-windows.txt ${PROJECT_BINARY_DIR}/dist/README.txt)
    add_custom_target(vod_zip_texts ALL DEPENDS ${VOD_ZIP_TEXTS})
    # One folder, vod-VERSION, which README.txt tells the player to delete to remove the game.
    install(TARGETS vod RUNTIME DESTINATION vod-${PROJECT_VERSION})
    install(FILES ${VOD_ZIP_TEXTS} DESTINATION vod-${PROJECT_VERSION})
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "vod-${PROJECT_VERSION}-win32")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    include(CPack)
    return()
endif()

# The menu icons: 球 on a light round ground, drawn from an installed Chinese font.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VOD_ICON_LIBS REQUIRED IMPORTED_TARGET freetype2)
add_executable(vod_icon_hicolor ${PROJECT_SOURCE_DIR}/dist/icon_hicolor.cpp)
target_link_libraries(vod_icon_hicolor PRIVATE vod_flags vod_fontconfig_lookup vod_png
                                               PkgConfig::VOD_ICON_LIBS)
set(VOD_ICON_SIZES 16 24 32 48 64 128 256)
set(VOD_ICON_DIR ${PROJECT_BINARY_DIR}/dist/icons)
set(VOD_ICONS ${VOD_ICON_DIR}/vod.svg)
foreach(size ${VOD_ICON_SIZES})
    list(APPEND VOD_ICONS ${VOD_ICON_DIR}/${size}x${size}/vod.png)
endforeach()
add_custom_command(
    OUTPUT ${VOD_ICONS}
    COMMAND ${VOD_RUN_TOOL} $<TARGET_FILE:vod_icon_hicolor> ${VOD_ICON_DIR}
    DEPENDS vod_icon_hicolor
    COMMENT "Drawing the menu icons"
    VERBATIM
)
# vod carries the same images, all its window's icons (platform/sdl/game_icons_sdl.cpp).
set(vod_game_icons_source ${PROJECT_SOURCE_DIR}/platform/sdl/game_icons_sdl.cpp)
add_library(vod_game_icons OBJECT ${vod_game_icons_source})
target_link_libraries(vod_game_icons PRIVATE vod_flags)
target_compile_definitions(vod_game_icons PRIVATE VOD_ICON_DIRECTORY="${VOD_ICON_DIR}")
set(vod_png_icons ${VOD_ICONS})
list(FILTER vod_png_icons INCLUDE REGEX "\\.png$")
set_source_files_properties(${vod_game_icons_source} PROPERTIES OBJECT_DEPENDS "${vod_png_icons}")
target_link_libraries(vod PRIVATE vod_game_icons)
if(TARGET vod-frame-log)
    target_link_libraries(vod-frame-log PRIVATE vod_game_icons)
endif()

# The manual page and the Debian changelog, compressed as Debian wants them: gzip -9, and no
# name or time stamp inside, so the same source gives the same bytes.
find_program(VOD_GZIP gzip REQUIRED)
set(VOD_MAN_PAGE ${PROJECT_BINARY_DIR}/dist/vod.6.gz)
set(VOD_CHANGELOG ${PROJECT_BINARY_DIR}/dist/changelog.Debian.gz)
add_custom_command(
    OUTPUT ${VOD_MAN_PAGE}
    COMMAND sh -c "${VOD_GZIP} -9n -c \"$1\" >\"$2\"" gzip ${PROJECT_SOURCE_DIR}/docs/man/vod.6
            ${VOD_MAN_PAGE}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/vod.6
    VERBATIM
)
add_custom_command(
    OUTPUT ${VOD_CHANGELOG}
    COMMAND sh -c "${VOD_GZIP} -9n -c \"$1\" >\"$2\"" gzip ${PROJECT_SOURCE_DIR}/dist/changelog
            ${VOD_CHANGELOG}
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog
    VERBATIM
)
add_custom_target(vod_desktop_files ALL DEPENDS ${VOD_ICONS} ${VOD_MAN_PAGE} ${VOD_CHANGELOG})
# Made with vod, so that a tree where only vod was built (scripts/play) has all that cpack
# installs: cpack builds nothing itself.
add_dependencies(vod vod_desktop_files)

install(TARGETS vod RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/vod.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/org.vod_game.vod.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VOD_ICON_SIZES})
    install(FILES ${VOD_ICON_DIR}/${size}x${size}/vod.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VOD_ICON_DIR}/vod.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VOD_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/dist/copyright ${VOD_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vod developers <vod@vod-game.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Every text of the game is Chinese: a fresh system without such a font shows empty boxes. Any
# one of the packages of the faces that stand in for the game's will do, best first.
set(vod_face_list ${PROJECT_SOURCE_DIR}/platform/fonts/font_faces.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vod_face_list})
file(READ ${vod_face_list} vod_faces)
string(REGEX MATCHALL "\"fonts-[a-z0-9.+-]+\"" vod_font_packages "${vod_faces}")
list(TRANSFORM vod_font_packages REPLACE "\"" "")
list(REMOVE_DUPLICATES vod_font_packages)
list(JOIN vod_font_packages " | " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The libraries' packages (SDL2, fontconfig, FreeType, zlib) come from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian keeps games in /usr/games, a plain install in bin/, where a user's PATH looks; and
# only the package carries lintian's overrides (CPACK_ variables reach that step).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/dist/deb_layout.cmake)
set(CPACK_VOD_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/dist/lintian-overrides)
include(CPack)

if(VOD_TESTS)
    add_test(NAME package_install
             COMMAND bash ${PROJECT_SOURCE_DIR}/dist/check_install.sh ${PROJECT_BINARY_DIR})
    add_test(NAME package_deb
             COMMAND bash ${PROJECT_SOURCE_DIR}/dist/check_deb.sh ${PROJECT_BINARY_DIR})
    # README's recipe: the deb preset of its own, which needs none of the tests' packages.
    add_test(NAME package_deb_preset
             COMMAND bash ${PROJECT_SOURCE_DIR}/dist/check_deb_preset.sh ${PROJECT_SOURCE_DIR})
    set_tests_properties(package_deb_preset PROPERTIES LABELS package)
    # Each rewrites and then restores the build's install_manifest.txt: one at a time.
    set_tests_properties(package_install package_deb
                         PROPERTIES LABELS package RESOURCE_LOCK vod_install_manifest)
    # The package as it ships, in a fresh system: not the sanitizer build, whose runtime needs
    # more of the system (/proc) than a bare root gives it.
    if(NOT VOD_SANITIZE)
        add_test(NAME package_deb_fresh_root
                 COMMAND bash ${PROJECT_SOURCE_DIR}/dist/check_deb_root.sh ${PROJECT_BINARY_DIR})
        # Needs root (skipped otherwise) and the network the first time, to make the root.
        set_tests_properties(package_deb_fresh_root PROPERTIES LABELS package
                             RESOURCE_LOCK vod_install_manifest SKIP_RETURN_CODE 77 TIMEOUT 900)
    endif()
    # The zip is made from the Windows build that the Wine tests use.
    if(VOD_WINDOWS_EXE)
        get_filename_component(vod_windows_build ${VOD_WINDOWS_EXE} DIRECTORY)
        get_filename_component(vod_windows_build ${vod_windows_build} DIRECTORY)
        add_test(NAME package_zip
                 COMMAND bash ${PROJECT_SOURCE_DIR}/dist/check_zip.sh ${vod_windows_build})
        set_tests_properties(package_zip PROPERTIES LABELS package
                             RESOURCE_LOCK vod_windows_install_manifest)
    endif()
endif()
