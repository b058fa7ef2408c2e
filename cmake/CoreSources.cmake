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
            -DHEADER=core/text/EmbeddedLanguages.h "-DFILES=${QUOLMAR_LANGUAGE_FILES_ARG}"
            -P ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake
    DEPENDS ${QUOLMAR_LANGUAGE_DEPENDS} ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake
    COMMENT "Embedding the language files"
    VERBATIM)
target_sources(quolmar_core PRIVATE ${QUOLMAR_LANGUAGE_SOURCE})

# The version and application id, from the top-level CMakeLists.txt.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/AppInfo.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/AppInfo.cpp @ONLY)
target_sources(quolmar_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated/AppInfo.cpp)

# Where a class needs the system's own calls, its platform parts live beside its portable ones:
# `<Name>Posix.cpp` for Linux and the other POSIX systems, `<Name>Win32.cpp` for Windows. The
# glob picks up both, so the other platform's files are left out here, together with the
# classes that exist on one platform only: the Win32 registry backend on Windows; the
# settings and autostart files, the TCP delivery probe and the runtime folder's ownership
# rules elsewhere.
set(QUOLMAR_WINDOWS_ONLY_SOURCES settings/Win32Registry.cpp)
set(QUOLMAR_POSIX_ONLY_SOURCES
    settings/ConfigFiles.cpp settings/RegFileRegistry.cpp settings/XdgAutostartEntry.cpp
    forward/TcpDeliveryProbe.cpp files/PrivateFolder.cpp app/RuntimeFolder.cpp)
if(WIN32)
    set(QUOLMAR_EXCLUDED_SOURCES ${QUOLMAR_POSIX_ONLY_SOURCES})
    set(QUOLMAR_EXCLUDED_SUFFIX "Posix\\.cpp$")
else()
    set(QUOLMAR_EXCLUDED_SOURCES ${QUOLMAR_WINDOWS_ONLY_SOURCES})
    set(QUOLMAR_EXCLUDED_SUFFIX "Win32\\.cpp$")
endif()
list(TRANSFORM QUOLMAR_EXCLUDED_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
set(QUOLMAR_PLATFORM_MISFITS ${QUOLMAR_CORE_SOURCES})
list(FILTER QUOLMAR_PLATFORM_MISFITS INCLUDE REGEX "${QUOLMAR_EXCLUDED_SUFFIX}")
list(APPEND QUOLMAR_EXCLUDED_SOURCES ${QUOLMAR_PLATFORM_MISFITS})
set_source_files_properties(${QUOLMAR_EXCLUDED_SOURCES} PROPERTIES HEADER_FILE_ONLY ON)

# The system libraries behind the Windows calls: sockets' address texts, the adapters and
# connection tables, the registry.
# Windows 10 and later; <windows.h> without its min/max macros and its rarely used parts.
if(WIN32)
    target_link_libraries(quolmar_core PUBLIC ws2_32 iphlpapi advapi32)
    target_compile_definitions(quolmar_core PUBLIC _WIN32_WINNT=0x0A00 NOMINMAX
                                                   WIN32_LEAN_AND_MEAN)
endif()
