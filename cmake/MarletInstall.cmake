# Installation under a prefix and the Debian package.
#
# Installed programs keep their data in the user's folders; only a program folder holding the
# marker "Marlet.portable" (or data already) keeps it beside the executables. The build folder is
# such a portable copy, so scripts/run.sh keeps its database in build/bin.
include(GNUInstallDirs)

file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
file(TOUCH ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Marlet.portable)

set(MARLET_APP_ID org.marlet.Marlet)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_gen ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS Marlet MarletDropPad marlet-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${_pkg}/${MARLET_APP_ID}.desktop ${_pkg}/org.marlet.MarletDropPad.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${_pkg}/${MARLET_APP_ID}.metainfo.xml ${_gen}/${MARLET_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_gen}/${MARLET_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages and the changelog, compressed as Debian keeps them (no time stamp, so builds
# are reproducible).
set(_generated "")
foreach(page Marlet.1 MarletDropPad.1 marlet-cli.1)
  configure_file(${_pkg}/${page} ${_gen}/${page} @ONLY)
  add_custom_command(OUTPUT ${_gen}/${page}.gz
                     COMMAND gzip -9 -n -c ${_gen}/${page} > ${_gen}/${page}.gz
                     DEPENDS ${_gen}/${page} VERBATIM)
  list(APPEND _generated ${_gen}/${page}.gz)
  install(FILES ${_gen}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${_pkg}/changelog ${_gen}/changelog @ONLY)
add_custom_command(OUTPUT ${_gen}/changelog.gz
                   COMMAND gzip -9 -n -c ${_gen}/changelog > ${_gen}/changelog.gz
                   DEPENDS ${_gen}/changelog VERBATIM)
list(APPEND _generated ${_gen}/changelog.gz)
install(FILES ${_pkg}/copyright ${_gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marlet)

# Content packages as a file type of their own (the desktop entries list it).
install(FILES ${_pkg}/${MARLET_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${MARLET_APP_ID}.xml)

# Icons: the drawing, and PNGs rendered from it at the usual sizes.
set(_svg ${_pkg}/icons/${MARLET_APP_ID}.svg)
install(FILES ${_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
foreach(size 16 22 24 32 48 64 128 256)
  set(_png ${_gen}/icons/${size}x${size}/${MARLET_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${_gen}/icons/${size}x${size}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${_png} ${_svg}
                     DEPENDS ${_svg} VERBATIM)
  list(APPEND _generated ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(marlet_packaging_files ALL DEPENDS ${_generated})

# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marlet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Marlet developers")
set(CPACK_PACKAGE_CONTACT "The Marlet developers <maintainers@marlet.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://marlet.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop blogging suite: collect web content and publish posts")
# One string: a CMake list would be joined with ";" into the control file. Lines stay under 80
# columns as Debian's policy asks.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Marlet collects links, pieces of pages, pictures and files on a WorkPad\n"
       "and in a Library, edits them as HTML and publishes them as posts to\n"
       "blogs. The package holds the main program, the Drop Pad and the\n"
       "command-line tool marlet-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are computed from the programs; these are data and plug-ins loaded at
# run time, which no linker sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsecret is how the keyring library reaches the Secret Service; it loads it at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hunspell-en-us, mythes-en-us, libqt6svg6, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
# The debug symbols go into a marlet-dbgsym package of their own, as Debian ships them: CPack
# splits them out of the programs and strips these itself, so it must get them unstripped.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
