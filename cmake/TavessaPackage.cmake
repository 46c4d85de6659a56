# What `cmake --install` adds beyond the program and its desktop entry, and the Debian package made from it with
# CPack (`cpack -G DEB` in a build folder; scripts/setup.sh package does it all).

foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/tavessa-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME de.tavessa.Tavessa.png)
endforeach()

# A package is built for the Debian release it is built on: its library dependencies come from that release
# (Debian 13 renamed Qt's libraries for 64-bit time), so the release goes into the version, 1.0.0-1~deb12 or
# 1.0.0-1~deb13. A package for 13 is refused by apt on 12 for those dependencies; one for 12 works on 13.
set(TAVESSA_DEBIAN_RELEASE "" CACHE STRING "Debian release the package is for (default: this machine's)")
if(NOT TAVESSA_DEBIAN_RELEASE AND EXISTS /etc/os-release)
    file(STRINGS /etc/os-release _os_version REGEX "^VERSION_ID=")
    string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+).*" "\\1" _os_version "${_os_version}")
    set(TAVESSA_DEBIAN_RELEASE ${_os_version})
endif()
if(TAVESSA_DEBIAN_RELEASE)
    set(CPACK_DEBIAN_PACKAGE_RELEASE "1~deb${TAVESSA_DEBIAN_RELEASE}")
endif()
# Debian 13 ships the Liberation fonts as fonts-liberation; fonts-liberation2 is only a transitional package there.
if(TAVESSA_DEBIAN_RELEASE AND TAVESSA_DEBIAN_RELEASE GREATER_EQUAL 13)
    set(_liberation fonts-liberation)
else()
    set(_liberation fonts-liberation2)
endif()

# The package's changelog is dist/changelog with the Debian revision of this build in its newest entry.
set(_dist_out ${CMAKE_CURRENT_BINARY_DIR}/dist)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/dist/changelog _changelog)
if(CPACK_DEBIAN_PACKAGE_RELEASE)
    string(REPLACE "tavessa (${PROJECT_VERSION})" "tavessa (${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})"
                   _changelog "${_changelog}")
    set(_changelog_name changelog.Debian)
else()
    set(_changelog_name changelog)
endif()
file(CONFIGURE OUTPUT ${_dist_out}/${_changelog_name} CONTENT "${_changelog}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dist/changelog)

# Debian wants the manual page and the changelog compressed, without a time stamp, so the package is reproducible.
find_program(TAVESSA_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${_dist_out}/tavessa.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dist_out}
    COMMAND ${TAVESSA_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/dist/tavessa.1 > ${_dist_out}/tavessa.1.gz
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dist/tavessa.1
    VERBATIM)
add_custom_command(OUTPUT ${_dist_out}/${_changelog_name}.gz
    COMMAND ${TAVESSA_GZIP} -9 -n -c ${_dist_out}/${_changelog_name} > ${_dist_out}/${_changelog_name}.gz
    DEPENDS ${_dist_out}/${_changelog_name}
    VERBATIM)
add_custom_target(tavessa_dist ALL DEPENDS ${_dist_out}/tavessa.1.gz ${_dist_out}/${_changelog_name}.gz)
install(FILES ${_dist_out}/tavessa.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_dist_out}/${_changelog_name}.gz ${CMAKE_CURRENT_SOURCE_DIR}/dist/copyright
              ${CMAKE_CURRENT_SOURCE_DIR}/dist/README.Debian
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
# Libraries come from the binary; what it loads at run time has to be named: the platform plugins (X11 comes
# with libqt6gui6; Wayland is qt6-wayland on Debian 12 and 13, qt6-qpa-plugins holds only the others), Qt's
# translation catalogues for the toolkit's German texts, and the fonts the windows are laid out for. Without
# qt6-wayland a Wayland session would run the program through Xwayland. The icons inside the program are PNG,
# so no SVG support is needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n, ${_liberation}, fonts-dejavu-core")
# The school's password file is the school's configuration: kept on remove, deleted on purge. The package is
# built without a password (scripts/setup.sh package), so installing it says how to set one.
foreach(_script postinst postrm)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/dist/${_script}.in ${_dist_out}/${_script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                    WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_dist_out}/postinst ${_dist_out}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
