# `cmake --install`: the executable, its desktop entry, icons, AppStream data and manual page
# under the GNU directories and the lnav format where lnav looks, the same files the Debian
# package (cmake/Package.cmake) carries.
include(GNUInstallDirs)

# The release date beside the project's version: it goes into the AppStream release and the
# package's changelog.
set(QUOLMAR_RELEASE_DATE 2026-12-15)
set(QUOLMAR_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 00:00:00 +0000")
set(QUOLMAR_SCREENSHOT_URL "https://quolmar.example/screenshots/main-window.png"
    CACHE STRING "Where res/screenshots/main-window.png is published, for the AppStream data")

set(QUOLMAR_DESKTOP_SOURCE ${PROJECT_SOURCE_DIR}/res/desktop)
set(QUOLMAR_DESKTOP_OUTPUT ${PROJECT_BINARY_DIR}/desktop)
set(QUOLMAR_DESKTOP_FILE ${QUOLMAR_DESKTOP_SOURCE}/${QUOLMAR_APP_ID}.desktop)
set(QUOLMAR_METAINFO_FILE ${QUOLMAR_DESKTOP_OUTPUT}/${QUOLMAR_APP_ID}.metainfo.xml)
set(QUOLMAR_ICON_SVG ${QUOLMAR_DESKTOP_SOURCE}/${QUOLMAR_APP_ID}.svg)
set(QUOLMAR_ICON_SIZES 16 24 32 48 64 128 256)
configure_file(${QUOLMAR_DESKTOP_SOURCE}/${QUOLMAR_APP_ID}.metainfo.xml.in
               ${QUOLMAR_METAINFO_FILE} @ONLY)

install(TARGETS quolmar-syslog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUOLMAR_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUOLMAR_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUOLMAR_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page: its one source in res/man gets the version and date, and is compressed as
# Debian's policy wants it.
set(QUOLMAR_MAN_OUTPUT ${PROJECT_BINARY_DIR}/man)
set(QUOLMAR_MAN_PAGE ${QUOLMAR_MAN_OUTPUT}/${QUOLMAR_EXECUTABLE}.1)
configure_file(${PROJECT_SOURCE_DIR}/res/man/${QUOLMAR_EXECUTABLE}.1.in ${QUOLMAR_MAN_PAGE} @ONLY)
add_custom_command(
    OUTPUT ${QUOLMAR_MAN_PAGE}.gz
    COMMAND gzip -9nc ${QUOLMAR_MAN_PAGE} > ${QUOLMAR_MAN_PAGE}.gz
    DEPENDS ${QUOLMAR_MAN_PAGE}
    COMMENT "Compressing the manual page")
add_custom_target(man-page ALL DEPENDS ${QUOLMAR_MAN_PAGE}.gz)
install(FILES ${QUOLMAR_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# lnav reads system formats from /etc/lnav/formats/*/ only, whatever the prefix.
set(QUOLMAR_LNAV_FORMATS_DIR /etc/lnav/formats/${QUOLMAR_EXECUTABLE}
    CACHE PATH "Where lnav finds the format of the monitor's log files")
install(FILES ${PROJECT_SOURCE_DIR}/res/lnav/quolmar_syslog.json
        DESTINATION ${QUOLMAR_LNAV_FORMATS_DIR})

# The PNG sizes are rendered from the SVG when the build runs, so they never drift from it.
find_package(Qt6 6.4 QUIET COMPONENTS Svg)
if(Qt6Svg_FOUND)
    add_executable(render-icon ${PROJECT_SOURCE_DIR}/tools/render-icon/main.cpp)
    target_link_libraries(render-icon PRIVATE Qt6::Gui Qt6::Svg)
    set(QUOLMAR_ICON_PNGS "")
    foreach(size IN LISTS QUOLMAR_ICON_SIZES)
        set(png ${QUOLMAR_DESKTOP_OUTPUT}/icons/${size}x${size}/${QUOLMAR_APP_ID}.png)
        list(APPEND QUOLMAR_ICON_PNGS ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_command(
        OUTPUT ${QUOLMAR_ICON_PNGS}
        COMMAND render-icon ${QUOLMAR_ICON_SVG} ${QUOLMAR_DESKTOP_OUTPUT}/icons ${QUOLMAR_APP_ID}
                ${QUOLMAR_ICON_SIZES}
        DEPENDS render-icon ${QUOLMAR_ICON_SVG}
        COMMENT "Rendering the application icon's PNG sizes"
        VERBATIM)
    add_custom_target(app-icons ALL DEPENDS ${QUOLMAR_ICON_PNGS})
else()
    message(WARNING "Qt6 Svg (qt6-svg-dev) is missing: only the scalable icon is installed")
endif()

# The desktop entry and the AppStream data as the desktop's own tools read them.
add_test(NAME DesktopFilesValidate
         COMMAND ${PROJECT_SOURCE_DIR}/tests/package/validate-desktop-files.sh
                 ${QUOLMAR_DESKTOP_FILE} ${QUOLMAR_METAINFO_FILE})
set_tests_properties(DesktopFilesValidate PROPERTIES SKIP_RETURN_CODE 77)

# The manual page as man-db renders it.
add_test(NAME ManPageRenders
         COMMAND ${PROJECT_SOURCE_DIR}/tests/package/man-page-test.sh ${QUOLMAR_MAN_PAGE}.gz
                 $<TARGET_FILE:quolmar-syslog>)
set_tests_properties(ManPageRenders PROPERTIES SKIP_RETURN_CODE 77)
