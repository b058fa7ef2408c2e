# Sources of the core that its directory glob cannot express. Included from
# src/core/CMakeLists.txt after the quolmar_core target exists.

# The language files become byte arrays in a generated source, so that the core and its tests
# have them without any resource system.
set(QUOLMAR_LANGUAGE_DIR ${PROJECT_SOURCE_DIR}/res/lang)
set(QUOLMAR_LANGUAGE_FILES
    EnglishLanguageFile=${QUOLMAR_LANGUAGE_DIR}/English.lng
    FrenchLanguageFile=${QUOLMAR_LANGUAGE_DIR}/French.lng
    GermanLanguageFile=${QUOLMAR_LANGUAGE_DIR}/German.lng)
set(QUOLMAR_LANGUAGE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/EmbeddedLanguages.cpp)
set(QUOLMAR_LANGUAGE_DEPENDS "")
foreach(entry IN LISTS QUOLMAR_LANGUAGE_FILES)
    string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
    list(APPEND QUOLMAR_LANGUAGE_DEPENDS ${path})
endforeach()
# A command line splits lists at ";", so the script takes them joined by "|".
string(REPLACE ";" "|" QUOLMAR_LANGUAGE_FILES_ARG "${QUOLMAR_LANGUAGE_FILES}")
add_custom_command(
    OUTPUT ${QUOLMAR_LANGUAGE_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUOLMAR_LANGUAGE_SOURCE}
            -DHEADER=text/EmbeddedLanguages.h "-DFILES=${QUOLMAR_LANGUAGE_FILES_ARG}"
            -P ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake
    DEPENDS ${QUOLMAR_LANGUAGE_DEPENDS} ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake
    COMMENT "Embedding the language files"
    VERBATIM)
target_sources(quolmar_core PRIVATE ${QUOLMAR_LANGUAGE_SOURCE})

# The version and application id, from the top-level CMakeLists.txt.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/AppInfo.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/AppInfo.cpp @ONLY)
target_sources(quolmar_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated/AppInfo.cpp)

# The Win32 registry backend is for Windows only, and the backends that keep the settings in
# files use POSIX calls; the glob picks up both, so the platform's misfits are left out here.
set(QUOLMAR_WINDOWS_ONLY_SOURCES settings/Win32Registry.cpp)
set(QUOLMAR_POSIX_ONLY_SOURCES
    files/AtomicFileWriter.cpp settings/ConfigFiles.cpp settings/RegFileRegistry.cpp
    settings/XdgAutostartEntry.cpp forward/TcpDeliveryProbe.cpp)
if(WIN32)
    set(QUOLMAR_EXCLUDED_SOURCES ${QUOLMAR_POSIX_ONLY_SOURCES})
else()
    set(QUOLMAR_EXCLUDED_SOURCES ${QUOLMAR_WINDOWS_ONLY_SOURCES})
endif()
list(TRANSFORM QUOLMAR_EXCLUDED_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
set_source_files_properties(${QUOLMAR_EXCLUDED_SOURCES} PROPERTIES HEADER_FILE_ONLY ON)
