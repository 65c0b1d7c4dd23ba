# Linux: the Qt window, its tests and benchmarks, and the Debian package. Included by the top
# CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
if(BUILD_TESTING)
    find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
qt_standard_project_setup()

add_subdirectory(qt)

# The program as started from main.cpp, with its icon; extra sources may be added.
function(add_resistor_program name)
    qt_add_executable(${name} WIN32 ${PROJECT_SOURCE_DIR}/main.cpp ${ARGN})
    qt_add_resources(${name} icons PREFIX /icons BASE ${ICON_DIR}
        FILES ${ICON_DIR}/resistor-code-32.png)
    add_dependencies(${name} icons)
    target_link_libraries(${name} PRIVATE qtwindow)
    target_compile_definitions(${name} PRIVATE APP_ID="${APP_ID}")
endfunction()

add_resistor_program(resistor-code)
install(TARGETS resistor-code RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(BUILD_TESTING)
    add_subdirectory(tests)
    add_subdirectory(bench)
endif()

set(CPACK_PACKAGE_CONTACT "${CPACK_PACKAGE_VENDOR} <resistor-code@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read a resistor's value and tolerance from its colour bands")
set(CPACK_PACKAGE_DESCRIPTION "A small desktop tool: pick the colours of a resistor's 3, 4 or 5 bands\n\
and it shows the nominal resistance and tolerance (IEC 60062) and paints the\n\
resistor. The interface is in Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font the window is laid out for, and Qt's own texts in Russian (the file dialog, the edit
# fields' menus); shlibdeps, which adds the libraries, sees neither.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
# Qt's Wayland plugin, for a Wayland session with no X server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
