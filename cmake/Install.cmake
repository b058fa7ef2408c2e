# `cmake --install`: the executable, its desktop entry, icons and AppStream data under the
# GNU directories, the same files the Debian package (cmake/Package.cmake) carries.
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
