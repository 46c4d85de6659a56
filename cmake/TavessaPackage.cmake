# What `cmake --install` adds beyond the program and its desktop entry, and the Debian package made from it with
# CPack (`cpack -G DEB` in a build folder; scripts/setup.sh package does it all).

foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/tavessa-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME de.tavessa.Tavessa.png)
endforeach()

# Debian wants the manual page and the changelog compressed, without a time stamp, so the package is reproducible.
find_program(TAVESSA_GZIP gzip REQUIRED)
set(_dist_out ${CMAKE_CURRENT_BINARY_DIR}/dist)
foreach(file tavessa.1 changelog)
    add_custom_command(OUTPUT ${_dist_out}/${file}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_dist_out}
        COMMAND ${TAVESSA_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/dist/${file} > ${_dist_out}/${file}.gz
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dist/${file}
        VERBATIM)
endforeach()
add_custom_target(tavessa_dist ALL DEPENDS ${_dist_out}/tavessa.1.gz ${_dist_out}/changelog.gz)
install(FILES ${_dist_out}/tavessa.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_dist_out}/changelog.gz ${CMAKE_CURRENT_SOURCE_DIR}/dist/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavessa)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavessa)
set(CPACK_PACKAGE_VENDOR "Tavessa-Team")
set(CPACK_PACKAGE_CONTACT "Tavessa-Team <oz-trainer@schule.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavessa.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill trainer for oxidation numbers")
# CPack indents each line and turns the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tavessa is a German-language drill trainer for oxidation numbers
(Oxidationszahlen) for chemistry lessons. It shows a formula from its
built-in catalogue, the learner picks the oxidation number of each element,
and the program checks the answers, keeps statistics and gives hints step
by step.

A teacher unlocks a practice mode with a password; a school sets its own
password with tavessa --set-password.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries come from the binary; what it loads at run time has to be named: the platform plugins (X11 and
# Wayland), Qt's translation catalogues for the toolkit's German texts, and the fonts the windows are laid out
# for. The icons inside the program are PNG, so no SVG support is needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation2, fonts-dejavu-core")
include(CPack)
