# What makes the program a desktop application: the generated version header, the icon, the desktop
# entry, the AppStream metainfo, the manual page, the install rules and the Debian package.
# Included from the top level after the program's target, so that the icon's build rule and the
# program share one directory.
include(GNUInstallDirs)

set(BRINDLEWICK_DATA ${CMAKE_CURRENT_LIST_DIR})
set(BRINDLEWICK_GENERATED ${CMAKE_BINARY_DIR}/generated)

# The version reaches the code through one generated header; every layer may include it.
configure_file(${PROJECT_SOURCE_DIR}/cli/Version.h.in ${BRINDLEWICK_GENERATED}/Version.h @ONLY)
add_library(version INTERFACE)
target_include_directories(version INTERFACE ${BRINDLEWICK_GENERATED})

# The release date in the form of a Debian changelog (day names are English whatever the locale).
execute_process(COMMAND date -u -R -d ${BRINDLEWICK_RELEASE_DATE}
                OUTPUT_VARIABLE BRINDLEWICK_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

configure_file(${BRINDLEWICK_DATA}/${BRINDLEWICK_APP_ID}.metainfo.xml.in
               ${BRINDLEWICK_GENERATED}/${BRINDLEWICK_APP_ID}.metainfo.xml @ONLY)
configure_file(${BRINDLEWICK_DATA}/brindlewick.1.in ${BRINDLEWICK_GENERATED}/brindlewick.1 @ONLY)
configure_file(${BRINDLEWICK_DATA}/changelog.in ${BRINDLEWICK_GENERATED}/changelog @ONLY)

# The 128 px icon is drawn from the scalable one at build time, by Qt's own SVG reader.
set(BRINDLEWICK_ICON_SVG ${BRINDLEWICK_DATA}/icons/${BRINDLEWICK_APP_ID}.svg)
set(BRINDLEWICK_ICON_PNG ${BRINDLEWICK_GENERATED}/icons/${BRINDLEWICK_APP_ID}.png)
add_executable(brindlewick-render-icon ${BRINDLEWICK_DATA}/RenderIcon.cpp)
target_link_libraries(brindlewick-render-icon PRIVATE Qt6::Gui)
add_custom_command(
    OUTPUT ${BRINDLEWICK_ICON_PNG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRINDLEWICK_GENERATED}/icons
    # No display at build time; a sanitizer build would otherwise fail on Qt's globals left at exit.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:brindlewick-render-icon> ${BRINDLEWICK_ICON_SVG} ${BRINDLEWICK_ICON_PNG} 128
    DEPENDS brindlewick-render-icon ${BRINDLEWICK_ICON_SVG}
    COMMENT "Rendering the 128 px application icon"
    VERBATIM)

# Debian wants its manual pages and changelogs compressed, without a name or time stamp inside.
foreach(name brindlewick.1 changelog)
    add_custom_command(
        OUTPUT ${BRINDLEWICK_GENERATED}/${name}.gz
        COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${BRINDLEWICK_GENERATED}/${name} ${BRINDLEWICK_GENERATED}/${name}.gz
        DEPENDS ${BRINDLEWICK_GENERATED}/${name}
        VERBATIM)
endforeach()
add_custom_target(desktop-data ALL DEPENDS ${BRINDLEWICK_ICON_PNG} ${BRINDLEWICK_GENERATED}/brindlewick.1.gz
                                           ${BRINDLEWICK_GENERATED}/changelog.gz)

# The window's icon when the icon theme has none (not installed, or run from the build tree). Built
# into the widgets layer, so that its tests see the same icon as the program.
set_source_files_properties(${BRINDLEWICK_ICON_SVG} PROPERTIES QT_RESOURCE_ALIAS ${BRINDLEWICK_APP_ID}.svg)
set_source_files_properties(${BRINDLEWICK_ICON_PNG} PROPERTIES QT_RESOURCE_ALIAS ${BRINDLEWICK_APP_ID}.png)
qt_add_resources(ui appicon PREFIX /icons FILES ${BRINDLEWICK_ICON_SVG} ${BRINDLEWICK_ICON_PNG})

# Relocations read-only once loaded, as Debian builds its programs.
target_link_options(brindlewick PRIVATE -Wl,-z,relro -Wl,-z,now)

# Install rules. Only the program and its data: the layers are static libraries linked into it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
install(TARGETS brindlewick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${BRINDLEWICK_DATA}/${BRINDLEWICK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRINDLEWICK_GENERATED}/${BRINDLEWICK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BRINDLEWICK_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${BRINDLEWICK_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${BRINDLEWICK_GENERATED}/brindlewick.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Shell completions where bash-completion and zsh look for those of packages.
install(FILES ${BRINDLEWICK_DATA}/completions/brindlewick
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${BRINDLEWICK_DATA}/completions/_brindlewick DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${BRINDLEWICK_DATA}/copyright ${BRINDLEWICK_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brindlewick)

# The Debian package (`make package`); its dependencies come from the libraries the program links.
# The package step installs what the build made and never starts a build itself (the package test
# runs it while other tests run); `make package` builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlewick)
set(CPACK_PACKAGE_VENDOR "The Brindlewick developers")
set(CPACK_PACKAGE_CONTACT ${BRINDLEWICK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk space cleaner and application uninstaller")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlewick finds what can usually go from the home folder and shows it
grouped and sized: application caches, logs, developer build output and
package caches, leftovers of removed applications, installers, old downloads,
large files, device backups and the Trash. It also uninstalls applications
together with the files that belong to them.

Scanning only looks; removal goes through the freedesktop.org Trash, so
anything can be put back until the Trash is emptied.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BRINDLEWICK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRINDLEWICK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the library scan cannot see: Qt loads the SVG icon engine as a plugin, the window's symbols
# come from the Adwaita theme when the desktop's own theme lacks them, and Qt's own buttons and dialogs
# speak the window's language with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, adwaita-icon-theme, qt6-translations-l10n")
include(CPack)
