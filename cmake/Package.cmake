# `cpack -G DEB` from the build folder: the Debian package of what cmake/Install.cmake
# installs, into /usr, with the right to listen on port 514 given by its postinst.
set(CPACK_PACKAGE_NAME ${QUOLMAR_EXECUTABLE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Halvane <quolmar@halvane.example>")
set(CPACK_PACKAGE_VENDOR "Halvane")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
# Without the platform plugins the window would not open, or would open through XWayland on a
# Wayland desktop; without the SVG icon engine it would show only the built-in icon; without
# Qt's translations its own buttons and file dialogs would stay English. None is a shared
# library that dpkg-shlibdeps can see.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, qt6-wayland, libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
   "desktop monitor for the syslog messages of routers
Quolmar Syslog receives the syslog messages that routers on the local network
send, files them per router and shows them as they arrive, with each router's
status, its silence when it stops reporting and the trends of its counters.
It finds the routers on the network, records chosen routers into log files,
relays to another monitor and forwards to a central syslog server.")

set(QUOLMAR_INSTALLED_EXECUTABLE ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${QUOLMAR_EXECUTABLE})
set(QUOLMAR_DEBIAN_OUTPUT ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/res/debian/postinst.in ${QUOLMAR_DEBIAN_OUTPUT}/postinst @ONLY)
# The lnav format lies in /etc, where an admin may edit it: dpkg keeps such edits.
configure_file(${PROJECT_SOURCE_DIR}/res/debian/conffiles.in ${QUOLMAR_DEBIAN_OUTPUT}/conffiles @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${QUOLMAR_DEBIAN_OUTPUT}/postinst
    ${QUOLMAR_DEBIAN_OUTPUT}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's policy wants a copyright file and a compressed changelog in the package's doc folder.
set(QUOLMAR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${QUOLMAR_EXECUTABLE})
configure_file(${PROJECT_SOURCE_DIR}/res/debian/changelog.in ${QUOLMAR_DEBIAN_OUTPUT}/changelog @ONLY)
add_custom_command(
    OUTPUT ${QUOLMAR_DEBIAN_OUTPUT}/changelog.gz
    COMMAND gzip -9nc ${QUOLMAR_DEBIAN_OUTPUT}/changelog > ${QUOLMAR_DEBIAN_OUTPUT}/changelog.gz
    DEPENDS ${QUOLMAR_DEBIAN_OUTPUT}/changelog
    COMMENT "Compressing the package's changelog")
add_custom_target(package-changelog ALL DEPENDS ${QUOLMAR_DEBIAN_OUTPUT}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/res/debian/copyright ${QUOLMAR_DEBIAN_OUTPUT}/changelog.gz
        DESTINATION ${QUOLMAR_DOC_DIR})

include(CPack)
